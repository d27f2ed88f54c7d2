#pragma once
// Whole-file reading and writing for the commands. The library codes,
// encrypts and hashes whole objects in memory, so inputs are read whole and
// refused above kMaxObjectBytes rather than exhausting memory. "-" stands for
// standard input or output.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vyarc {

// Largest object or file the tool holds in memory: 1 GiB, the library's own
// limit for memory files.
constexpr std::uint64_t kMaxObjectBytes = 1ull << 30;

using Bytes = std::vector<unsigned char>;

// Reads a file (or standard input for "-"). Throws CommandFailure naming the
// file when it cannot be read or exceeds kMaxObjectBytes.
Bytes ReadWholeFile(const std::string& name);

// Opens a file for reading in binary mode, whatever characters its name
// holds (on Windows the C runtime's narrow fopen takes only names in the
// ANSI code page, so the wide name is used there, and the file is shared
// for deleting, so a writer can replace it meanwhile). Null with errno set.
std::FILE* OpenForReading(const std::filesystem::path& path);

// What one status query tells about a path (links followed).
struct FileFacts {
    bool exists = false;
    bool regular = false;
    bool directory = false;
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified{};
    std::uint16_t permissions = 0;  // the Unix permission bits (07777)
};
FileFacts QueryFile(const std::filesystem::path& path);

// Reads a regular file whose size a QueryFile just gave, with one open and
// as few reads as possible; copes with a file that changed meanwhile.
Bytes ReadKnownFile(const std::filesystem::path& path, std::uint64_t expectedSize);

// Writes `size` bytes to a file (or standard output for "-"). An existing file
// is refused unless `overwrite`. The file is written under a temporary name
// and renamed, so a failed write never leaves half a file behind.
void WriteWholeFile(const std::string& name, const void* data, std::size_t size, bool overwrite);

// Writes a new file in place, as extraction does after its own checks: it is
// created only if nothing has the name yet (an existing file or link is
// refused, naming --force), so it never writes through a link or into a file
// that has other names. A failed write removes the file again. With
// `modified` the file gets that modification time, through the open file
// where the system allows it (no second lookup of the name); failing to set
// it is not an error. `permissions` (when not -1) are set through the open
// file as well.
void WriteFileInPlace(const std::filesystem::path& path, const void* data, std::size_t size,
                      const std::filesystem::file_time_type* modified = nullptr, int permissions = -1);

#if !defined(_WIN32)
// WriteFileInPlace for the file `name` in the open directory `directory`,
// with the same creation, refusals and clean-up; its name is not looked up
// from anywhere else. `shown` gives the file's name for messages.
void WriteFileAt(int directory, const std::string& name, const std::function<std::string()>& shown, const void* data,
                 std::size_t size, const std::filesystem::file_time_type* modified = nullptr, int permissions = -1);
#endif

// Refuses an existing output before any work is done.
void CheckOutputFree(const std::string& name, bool overwrite);

// Refuses to go on when a working file of the tool is in the way (left by an
// interrupted run, or a user's own file): it is never silently replaced.
void CheckWorkFileFree(const std::string& workFile);

// Refuses a size above kMaxObjectBytes, naming `what`.
void CheckObjectSize(const std::string& what, std::uint64_t size);

std::string SystemReason(int errorNumber);

}  // namespace vyarc
