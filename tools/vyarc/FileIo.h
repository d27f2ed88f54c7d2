#pragma once
// Whole-file reading and writing for the commands. The library codes,
// encrypts and hashes whole objects in memory, so inputs are read whole and
// refused above kMaxObjectBytes rather than exhausting memory. "-" stands for
// standard input or output.
#include <cstdint>
#include <filesystem>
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

// Writes `size` bytes to a file (or standard output for "-"). An existing file
// is refused unless `overwrite`. The file is written under a temporary name
// and renamed, so a failed write never leaves half a file behind.
void WriteWholeFile(const std::string& name, const void* data, std::size_t size, bool overwrite);

// Writes a file in place (created or truncated), as extraction does after
// its own checks; a failed write removes the file again.
void WriteFileInPlace(const std::filesystem::path& path, const void* data, std::size_t size);

// Refuses an existing output before any work is done.
void CheckOutputFree(const std::string& name, bool overwrite);

// Refuses a size above kMaxObjectBytes, naming `what`.
void CheckObjectSize(const std::string& what, std::uint64_t size);

std::string SystemReason(int errorNumber);

}  // namespace vyarc
