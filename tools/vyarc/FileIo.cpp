#include "FileIo.h"
#include "NativeNames.h"

#include "FileTimes.h"
#include "ProgressBar.h"
#include "ToolErrors.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vyarc {
namespace {

#if defined(_WIN32)
// A FILETIME counts 100-nanosecond ticks from 1601; the C library's
// _wstat64 and _wutime64, which std::filesystem uses there, stop at the year
// 3000 and give no clamped value, so times go through FILETIMEs directly.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSeconds1601To1970 = 11'644'473'600;

fs::file_time_type FromFileTime(const FILETIME& time) {
    const auto ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return FileTimeFromUnix(ticks / kTicksPerSecond - kSeconds1601To1970, (ticks % kTicksPerSecond) * 100);
}

FILETIME ToFileTime(fs::file_time_type time) {
    const auto sinceEpoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const std::int64_t rest = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count();
    const std::int64_t ticks =
        std::max<std::int64_t>(0, (seconds.count() + kSeconds1601To1970) * kTicksPerSecond + rest / 100);
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
    result.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    return result;
}
#endif

void UseBinaryMode(std::FILE* stream) {
#if defined(_WIN32)
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

Bytes ReadStream(std::FILE* stream, const std::string& name) {
    Bytes data;
    unsigned char chunk[1 << 16];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        if (got > 0) {
            CheckObjectSize(name, data.size() + got);
            data.insert(data.end(), chunk, chunk + got);
        }
        if (got < sizeof chunk) break;
    }
    if (std::ferror(stream)) throw CommandFailure(name + ": read error (" + SystemReason(errno) + ")");
    return data;
}

}  // namespace

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

std::FILE* OpenForReading(const fs::path& path) {
#if defined(_WIN32)
    // shared for deleting too, so that a writer can replace the archive
    // (which moves the old file aside) while it is read
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "rb");
    if (file == nullptr) _close(descriptor);
    return file;
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

void CheckObjectSize(const std::string& what, std::uint64_t size) {
    if (size > kMaxObjectBytes)
        throw CommandFailure(what + ": larger than " + FormatBytes(kMaxObjectBytes) +
                             ", the most vyarc holds in memory for one object");
}

Bytes ReadWholeFile(const std::string& name) {
    if (name == "-") {
        UseBinaryMode(stdin);
        return ReadStream(stdin, "standard input");
    }
    std::error_code error;
    const fs::path path = NativePath(name);
    if (fs::is_directory(path, error)) throw CommandFailure(name + ": is a directory");
    std::FILE* file = OpenForReading(path);
    if (file == nullptr) throw CommandFailure(name + ": cannot open (" + SystemReason(errno) + ")");
    auto size = fs::file_size(path, error);
    if (!error) CheckObjectSize(name, size);
    try {
        Bytes data;
        if (!error && size > 0) {
            // Regular file of known length: one read, then whatever grew since.
            data.resize(static_cast<std::size_t>(size));
            std::size_t got = std::fread(data.data(), 1, data.size(), file);
            data.resize(got);
        }
        Bytes rest = ReadStream(file, name);
        CheckObjectSize(name, data.size() + rest.size());
        data.insert(data.end(), rest.begin(), rest.end());
        std::fclose(file);
        return data;
    } catch (...) {
        std::fclose(file);
        throw;
    }
}

FileFacts QueryFile(const fs::path& path) {
    FileFacts facts;
#if defined(_WIN32)
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    facts.exists = fs::exists(status);
    facts.regular = fs::is_regular_file(status);
    facts.directory = fs::is_directory(status);
    if (facts.regular) {
        facts.size = fs::file_size(path, error);
        WIN32_FILE_ATTRIBUTE_DATA data;
        facts.modified = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0
                             ? FromFileTime(data.ftLastWriteTime)
                             : fs::last_write_time(path, error);
    }
    facts.permissions = static_cast<std::uint16_t>(status.permissions() & fs::perms::mask);
#else
    // One stat instead of three queries: archiving many small files is
    // dominated by such calls.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return facts;
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.directory = S_ISDIR(info.st_mode);
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.modified = FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    facts.permissions = static_cast<std::uint16_t>(info.st_mode & 07777);
#endif
    return facts;
}

Bytes ReadKnownFile(const fs::path& path, std::uint64_t expectedSize) {
    CheckObjectSize(path.string(), expectedSize);
    std::FILE* file = OpenForReading(path);
    if (file == nullptr) throw CommandFailure(path.string() + ": cannot open (" + SystemReason(errno) + ")");
    std::setvbuf(file, nullptr, _IONBF, 0);  // straight into our buffer
    try {
        // One byte more than expected shows whether the file grew.
        Bytes data(static_cast<std::size_t>(expectedSize) + 1);
        std::size_t got = std::fread(data.data(), 1, data.size(), file);
        data.resize(got);
        if (got > expectedSize) {
            Bytes rest = ReadStream(file, path.string());
            CheckObjectSize(path.string(), data.size() + rest.size());
            data.insert(data.end(), rest.begin(), rest.end());
        } else if (std::ferror(file)) {
            throw CommandFailure(path.string() + ": read error (" + SystemReason(errno) + ")");
        }
        std::fclose(file);
        return data;
    } catch (...) {
        std::fclose(file);
        throw;
    }
}

void CheckWorkFileFree(const std::string& workFile) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(NativePath(workFile), error)))
        throw CommandFailure(workFile + ": is in the way (left from an interrupted run?); remove it first");
}

void CheckOutputFree(const std::string& name, bool overwrite) {
    if (name == "-" || overwrite) return;
    std::error_code error;
    if (fs::exists(fs::symlink_status(NativePath(name), error)))
        throw CommandFailure(name + ": already exists (use --force to replace it)");
}

namespace {

#if !defined(_WIN32)
// The times that set the modification time and leave the access time as it is.
void ModificationOnly(fs::file_time_type modified, struct timespec times[2]) {
    const auto since = std::chrono::file_clock::to_sys(modified).time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds.count());
    times[1].tv_nsec = static_cast<long>(nanoseconds.count());
}

bool SetTimesOfDescriptor(int descriptor, fs::file_time_type modified) {
    struct timespec times[2];
    ModificationOnly(modified, times);
    return futimens(descriptor, times) == 0;
}
#endif

// Sets the modification time of an open file, leaving the access time as it
// is; false when that must be done by name.
bool SetTimesOfOpenFile(std::FILE* file, fs::file_time_type modified) {
#if defined(_WIN32)
    if (std::fflush(file) != 0) return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    const FILETIME time = ToFileTime(modified);
    return handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, nullptr, &time) != 0;
#else
    return std::fflush(file) == 0 && SetTimesOfDescriptor(fileno(file), modified);
#endif
}

// Creates a file that did not exist, never following a link at the name,
// with the given permission bits (the umask applies).
std::FILE* CreateNewFile(const fs::path& path, int permissions) {
#if defined(_WIN32)
    // the C runtime's fopen ignores "x"; _O_EXCL with _O_CREAT is a real
    // exclusive creation (the name must not exist, whatever it is)
    (void)permissions;
    const int descriptor =
        _wopen(path.wstring().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return nullptr;
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        _close(descriptor);
        _wunlink(path.wstring().c_str());
        errno = error;
    }
    return file;
#else
    const mode_t mode = permissions >= 0 ? static_cast<mode_t>(permissions) : 0666;
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        unlink(path.c_str());
        errno = error;
    }
    return file;
#endif
}

}  // namespace

void WriteFileInPlace(const fs::path& path, const void* data, std::size_t size, const fs::file_time_type* modified,
                      int permissions) {
    std::FILE* file = CreateNewFile(path, permissions);
    if (file == nullptr && errno == EEXIST)
        throw CommandFailure(path.string() + ": already exists (use --force to replace it)");
    if (file == nullptr) throw CommandFailure(path.string() + ": cannot create (" + SystemReason(errno) + ")");
    std::setvbuf(file, nullptr, _IONBF, 0);  // one write straight from the block
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    int writeError = errno;
    const bool timeSet = written && modified != nullptr && SetTimesOfOpenFile(file, *modified);
#if !defined(_WIN32)
    // the creation gave the permission bits already; set-id and sticky bits
    // are set explicitly, as a creation may drop them
    constexpr int kSpecialBits = 07000;
    if (written && permissions >= 0 && (permissions & kSpecialBits) != 0 &&
        fchmod(fileno(file), static_cast<mode_t>(permissions)) != 0) {
        written = false;
        writeError = errno;
    }
#else
    (void)permissions;
#endif
    if (std::fclose(file) != 0 && written) {
        written = false;
        writeError = errno;
    }
    std::error_code error;
    if (!written) {
        fs::remove(path, error);
        throw CommandFailure(path.string() + ": write error (" + SystemReason(writeError) + ")");
    }
    if (modified != nullptr && !timeSet) fs::last_write_time(path, *modified, error);
}

#if !defined(_WIN32)
void WriteFileAt(int directory, const std::string& name, const std::function<std::string()>& shown, const void* data,
                 std::size_t size, const fs::file_time_type* modified, int permissions) {
    const mode_t mode = permissions >= 0 ? static_cast<mode_t>(permissions) : 0666;
    const int descriptor = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0 && errno == EEXIST)
        throw CommandFailure(shown() + ": already exists (use --force to replace it)");
    if (descriptor < 0) throw CommandFailure(shown() + ": cannot create (" + SystemReason(errno) + ")");
    // straight from the block, without a stream between
    bool written = true;
    int writeError = 0;
    const char* next = static_cast<const char*>(data);
    for (std::size_t left = size; left > 0;) {
        const ssize_t done = write(descriptor, next, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            written = false;
            writeError = done < 0 ? errno : ENOSPC;
            break;
        }
        next += done;
        left -= static_cast<std::size_t>(done);
    }
    const bool timeSet = written && modified != nullptr && SetTimesOfDescriptor(descriptor, *modified);
    // the creation gave the permission bits already; set-id and sticky bits
    // are set explicitly, as a creation may drop them
    constexpr int kSpecialBits = 07000;
    if (written && permissions >= 0 && (permissions & kSpecialBits) != 0 &&
        fchmod(descriptor, static_cast<mode_t>(permissions)) != 0) {
        written = false;
        writeError = errno;
    }
    if (close(descriptor) != 0 && written && errno != EINTR) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        unlinkat(directory, name.c_str(), 0);
        throw CommandFailure(shown() + ": write error (" + SystemReason(writeError) + ")");
    }
    if (modified != nullptr && !timeSet) {
        struct timespec times[2];
        ModificationOnly(*modified, times);
        utimensat(directory, name.c_str(), times, AT_SYMLINK_NOFOLLOW);  // not worth failing for
    }
}
#endif

void WriteWholeFile(const std::string& name, const void* data, std::size_t size, bool overwrite) {
    if (name == "-") {
        UseBinaryMode(stdout);
        if (size > 0 && std::fwrite(data, 1, size, stdout) != size)
            throw CommandFailure("standard output: write error (" + SystemReason(errno) + ")");
        if (std::fflush(stdout) != 0)
            throw CommandFailure("standard output: write error (" + SystemReason(errno) + ")");
        return;
    }
    CheckOutputFree(name, overwrite);
    std::string temporary = name + ".vyarc-part";
    CheckWorkFileFree(temporary);
    std::FILE* file = CreateNewFile(NativePath(temporary), -1);
    if (file == nullptr) throw CommandFailure(name + ": cannot create (" + SystemReason(errno) + ")");
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    int writeError = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        writeError = errno;
    }
    std::error_code error;
    if (!written) {
        fs::remove(NativePath(temporary), error);
        throw CommandFailure(name + ": write error (" + SystemReason(writeError) + ")");
    }
    fs::rename(NativePath(temporary), NativePath(name), error);
    if (error) {
        fs::remove(NativePath(temporary), error);
        throw CommandFailure(name + ": cannot replace (" + error.message() + ")");
    }
}

}  // namespace vyarc
