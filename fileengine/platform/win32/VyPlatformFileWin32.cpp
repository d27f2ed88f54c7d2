// File streams, files and directories on Windows. Streams are C streams over
// handles opened with CreateFileW, shared for reading, writing and deleting so
// that renames and replacements work while others hold the file open.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/VyPlatformPath.h"
#include "fileengine/platform/win32/VyWin32.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace VyPlatform {

// UTF-8 to UTF-16: with -1 the first call counts the terminator, e.g. "ab" gives 3, and the final
// resize trims it to 2; null, empty or unconvertible text gives an empty string.
std::wstring Widen(const char* text) {
    if (text == nullptr || *text == '\0') return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

// A length of -1 means NUL-terminated text, whose converted size includes the terminator and is
// trimmed; an explicit length produces no terminator, so nothing is trimmed.
std::string Narrow(const wchar_t* text, int length) {
    if (text == nullptr || length == 0) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    if (length < 0) narrow.resize(static_cast<std::size_t>(size - 1));
    return narrow;
}

// Unlisted system codes become EIO; SetLastError puts the original code back so LastErrorCode
// still reports it after errno is set.
void SetErrnoFromSystem(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            errno = ENOENT;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            errno = EACCES;
            break;
        case ERROR_LOCK_VIOLATION:
            errno = EWOULDBLOCK;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            errno = ENAMETOOLONG;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        default:
            errno = EIO;
            break;
    }
    SetLastError(error);
}

// The CRT descriptor's underlying system handle; the stream keeps owning it.
HANDLE HandleOfStream(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

// Library paths are system paths on Windows.
std::string ToNativePath(const char* path) { return std::string(path); }

std::string FromNativePath(const char* path) { return std::string(path); }

namespace {

// Sharing all three lets other handles read, write, rename and delete the file while this one
// stays open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The advisory lock is one byte far beyond any file's end: byte-range locks
// are mandatory on Windows, and a lock over the content would block every
// reader. Lockers see each other; readers and writers are not affected.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

// With FAIL_IMMEDIATELY a held lock is refused rather than waited for, and the refusal
// (ERROR_LOCK_VIOLATION) maps to EWOULDBLOCK; the lock lasts until the handle closes.
bool LockHandle(HANDLE handle, DWORD* error) {
    OVERLAPPED where{};
    where.Offset = kLockOffsetLow;
    where.OffsetHigh = kLockOffsetHigh;
    // OVERLAPPED only carries the offset here; the call completes before returning.
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) return true;
    *error = GetLastError();
    return false;
}

// A failed information query counts as not a directory.
bool IsDirectoryHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// fdopen's mode never truncates the handle's file; truncation is done by SetEndOfFile in
// OpenStream.
const char* StreamMode(OpenMode mode) {
    switch (mode) {
        case OpenMode::Read:
            return "rb";
        case OpenMode::CreateTruncate:
        case OpenMode::CreateTruncateNoLink:
            return "wb";
        default:
            return "r+b";
    }
}

// True for every mode except Read and ReadWrite, so CreateReadWrite and TemporaryReadWrite also
// start empty.
bool Truncates(OpenMode mode) { return mode != OpenMode::Read && mode != OpenMode::ReadWrite; }

// Wraps a system handle into a C stream; closes the handle on failure.
std::FILE* StreamOfHandle(HANDLE handle, OpenMode mode) {
    const int flags = (mode == OpenMode::Read ? _O_RDONLY : 0) | _O_BINARY;
    // On success the descriptor owns the handle, so closing the descriptor or the stream closes
    // the handle too.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, StreamMode(mode));
    // Closing the descriptor releases the handle it owns.
    if (stream == nullptr) _close(fd);
    return stream;
}

}  // namespace

// The create modes use OPEN_ALWAYS rather than CREATE_ALWAYS so an existing file is opened without
// losing its content before the lock below is taken.
VyFileHandle OpenStream(const char* path, OpenMode mode, bool exclusive) {
    if (path == nullptr || *path == '\0') return nullptr;
    const std::wstring wide = Widen(path);
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    switch (mode) {
        case OpenMode::Read:
            break;
        case OpenMode::CreateTruncate:
            access = GENERIC_WRITE;
            disposition = OPEN_ALWAYS;
            break;
        case OpenMode::CreateTruncateNoLink:
            access = GENERIC_WRITE;
            disposition = OPEN_ALWAYS;
            // Opens a link itself instead of what it points to, so the reparse-point check below
            // can see and refuse it.
            flags |= FILE_FLAG_OPEN_REPARSE_POINT;
            break;
        case OpenMode::ReadWrite:
            access = GENERIC_READ | GENERIC_WRITE;
            break;
        case OpenMode::CreateReadWrite:
            access = GENERIC_READ | GENERIC_WRITE;
            disposition = OPEN_ALWAYS;
            break;
        case OpenMode::TemporaryReadWrite:
            access = GENERIC_READ | GENERIC_WRITE | DELETE;
            disposition = OPEN_ALWAYS;
            // The flags are replaced, not added to; the file disappears when its last handle
            // closes, which needs DELETE access.
            flags = FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE;
            break;
    }
    HANDLE handle = OpenWaitingOutReplacement(wide.c_str(), [&] {
        return CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrnoFromSystem(GetLastError());
        return nullptr;
    }
    DWORD error = 0;
    // A directory opened by path is refused with EACCES.
    if (IsDirectoryHandle(handle)) {
        error = ERROR_ACCESS_DENIED;
    } else if (mode == OpenMode::CreateTruncateNoLink) {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            error = ERROR_ACCESS_DENIED;
    }
    // Truncation waits until the lock is held, so a refused exclusive opener
    // never destroys the holder's content.
    if (error == 0 && exclusive) LockHandle(handle, &error);
    // The handle is still at offset 0, so SetEndOfFile cuts the file to zero length; any failure
    // closes the handle and sets errno.
    if (error == 0 && Truncates(mode) && !SetEndOfFile(handle)) error = GetLastError();
    if (error != 0) {
        CloseHandle(handle);
        SetErrnoFromSystem(error);
        return nullptr;
    }
    // From here the returned stream owns the handle.
    return StreamOfHandle(handle, mode);
}

bool CloseStream(VyFileHandle stream) {
    if (stream == nullptr) return false;
    // Runs while the handle is still valid, before fclose closes it.
    ForgetWorkFileVolume(HandleOfStream(stream));
    return std::fclose(stream) == 0;
}

// Returns the bytes moved; a short count means end of file or an error.
std::size_t ReadStream(VyFileHandle stream, void* out, std::size_t count) { return std::fread(out, 1, count, stream); }

std::size_t WriteStream(VyFileHandle stream, const void* in, std::size_t count) {
    return std::fwrite(in, 1, count, stream);
}

bool SeekStream(VyFileHandle stream, std::uint64_t position) {
    // The 64-bit seek reaches positions beyond 2 GiB.
    return _fseeki64(stream, static_cast<__int64>(position), SEEK_SET) == 0;
}

bool SeekStreamToEnd(VyFileHandle stream) { return _fseeki64(stream, 0, SEEK_END) == 0; }

std::uint64_t TellStream(VyFileHandle stream) {
    const __int64 position = _ftelli64(stream);
    // A failed tell is reported as 0, the same as the start of the file.
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

namespace {

// Hands buffered bytes to the system and drops read-ahead, leaving the
// system's file position where the stream's own one is.
bool SettleStream(VyFileHandle stream) {
    const __int64 position = _ftelli64(stream);
    // Seeking to the current position makes the CRT write out pending bytes and drop buffered
    // read-ahead.
    return position >= 0 && _fseeki64(stream, position, SEEK_SET) == 0;
}

// One positioned transfer; the handle's file position (which a positioned
// transfer on a synchronous handle moves) is put back afterwards.
template <typename Transfer>
std::size_t TransferAt(VyFileHandle stream, std::uint64_t position, std::size_t count, Transfer transfer) {
    // Settling first keeps the stream's buffer from holding bytes that the positioned transfer
    // would bypass or overwrite.
    if (!SettleStream(stream)) return 0;
    HANDLE handle = HandleOfStream(stream);
    LARGE_INTEGER zero{};
    LARGE_INTEGER saved{};
    // Remembers the handle's position so it can be restored after the transfers move it.
    if (!SetFilePointerEx(handle, zero, &saved, FILE_CURRENT)) return 0;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t left = count - done;
        // ReadFile and WriteFile take a DWORD count, so transfers go in chunks of at most 1 GiB: a
        // 3 GiB count becomes three calls.
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        OVERLAPPED where{};
        const std::uint64_t at = position + done;
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD moved = 0;
        // An error or a zero-byte transfer (end of file on reading) stops the loop, and the
        // partial count is returned.
        if (!transfer(handle, done, chunk, &moved, &where) || moved == 0) break;
        done += moved;
    }
    // Puts the handle back where the stream expects it, so later stream calls continue from the
    // old position; the result is not checked.
    SetFilePointerEx(handle, saved, nullptr, FILE_BEGIN);
    return done;
}

}  // namespace

std::size_t ReadStreamAt(VyFileHandle stream, std::uint64_t position, void* out, std::size_t count) {
    return TransferAt(stream, position, count,
                      [out](HANDLE handle, std::size_t done, DWORD chunk, DWORD* moved, OVERLAPPED* where) {
                          return ReadFile(handle, static_cast<char*>(out) + done, chunk, moved, where) != 0;
                      });
}

std::size_t WriteStreamAt(VyFileHandle stream, std::uint64_t position, const void* in, std::size_t count) {
    return TransferAt(stream, position, count,
                      [in](HANDLE handle, std::size_t done, DWORD chunk, DWORD* moved, OVERLAPPED* where) {
                          // Each chunk is taken from `done` bytes into the caller's buffer.
                          return WriteFile(handle, static_cast<const char*>(in) + done, chunk, moved, where) != 0;
                      });
}

bool FlushStream(VyFileHandle stream) { return std::fflush(stream) == 0; }

bool SyncStream(VyFileHandle stream) {
    // fflush hands the CRT buffer to the system; FlushFileBuffers then asks the system to write it
    // to the device.
    return std::fflush(stream) == 0 && FlushFileBuffers(HandleOfStream(stream)) != 0;
}

bool TruncateStream(VyFileHandle stream, std::uint64_t size) {
    // Flushing first keeps buffered bytes from being written after the cut and lengthening the
    // file again; _chsize_s also extends a shorter file with zeros.
    return std::fflush(stream) == 0 && _chsize_s(_fileno(stream), static_cast<__int64>(size)) == 0;
}

bool PathExists(const char* path) {
    // Any name whose attributes can be read counts, a file or a directory.
    return path != nullptr && *path != '\0' && GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadableFile(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    // BACKUP_SEMANTICS lets directories open too, so they are rejected by IsDirectoryHandle
    // instead of failing the open.
    HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool readable = !IsDirectoryHandle(handle);
    CloseHandle(handle);
    return readable;
}

bool FileLength(const char* path, std::uint64_t* length) {
    if (path == nullptr || *path == '\0') return false;
    HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    const bool ok = !IsDirectoryHandle(handle) && GetFileSizeEx(handle, &size);
    // The length is written only when the handle is a file and the size query succeeds.
    if (ok) *length = static_cast<std::uint64_t>(size.QuadPart);
    CloseHandle(handle);
    return ok;
}

bool DeleteFile(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    if (DeleteFileW(Widen(path).c_str())) return true;
    // Sets errno from the system error when the deletion fails.
    SetErrnoFromSystem(GetLastError());
    return false;
}

namespace {

// A program that opened the file without sharing it for deletion (many
// programs' plain fopen) keeps it from moving until it closes it: such
// readers are given a second to finish.
bool MoveAside(const std::wstring& target, const std::wstring& aside) {
    // Forty attempts with 25 ms between them wait at most 39 × 25 = 975 ms.
    constexpr int kAttempts = 40;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        // Errors other than sharing or access conflicts are not waited out.
        if (attempt == kAttempts || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) return false;
        Sleep(25);
    }
}

}  // namespace

bool RenameFile(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return false;
    const std::wstring source = Widen(from);
    const std::wstring target = Widen(to);
    // The direct replace works whenever no one holds the target open in a conflicting way.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD error = GetLastError();
    // A target that is open somewhere (readers, the writer's own lock) cannot
    // be replaced in one step: it is moved aside (its handles, all shared for
    // deleting, keep working), the new file takes the name, and the old one
    // is deleted, vanishing when its last handle closes. Between the two
    // moves the name is briefly missing; the replacement mutex makes openers
    // wait and creators stay away meanwhile.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        // The mutex is held until return, covering both moves and the deletion.
        const ReplacementMutex replacing(target.c_str());
        static LONG counter = 0;
        // Process id plus a counter that InterlockedIncrement shares across threads makes the
        // aside name unique, e.g. "data.bin.replaced.4120.3".
        const std::wstring aside = target + L".replaced." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                   std::to_wstring(InterlockedIncrement(&counter));
        if (MoveAside(target, aside)) {
            if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
                // Open handles were shared for deleting, so the aside file goes away once the last
                // one closes; the result is ignored.
                DeleteFileW(aside.c_str());
                return true;
            }
            error = GetLastError();
            // The old file is put back under its name, and the error of the failed move is what
            // gets reported.
            MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        } else {
            error = GetLastError();
        }
    }
    SetErrnoFromSystem(error);
    return false;
}

// Windows has no way to sync a directory: its entries are made durable by
// the write-through renames. What remains is the check that it exists.
bool SyncDirectory(const char* path) { return path == nullptr || *path == '\0' || IsDirectory(path); }

// Only a null path fails; like SyncDirectory, nothing is flushed.
bool SyncParentDirectory(const char* path) { return path != nullptr; }

std::string ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A full buffer means the name may be cut short, so the buffer is doubled (260, 520, …)
        // and the call repeated.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size()) return Narrow(buffer.c_str(), static_cast<int>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string CurrentDirectory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return std::string();
    std::wstring buffer(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, buffer.data());
    // The first call's size counts the terminator and the second returns the length without it; a
    // length at or beyond the size means the directory changed between calls, and an empty string
    // is returned.
    if (length == 0 || length >= size) return std::string();
    return Narrow(buffer.c_str(), static_cast<int>(length));
}

bool IsAbsolutePath(const char* path) {
    // A ':' anywhere counts, so "C:name" qualifies.
    return path != nullptr && (path[0] == '\\' || path[0] == '/' || std::strchr(path, ':') != nullptr);
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Length of the part that is never created: "C:\", "\\server\share\", "\".
std::size_t RootLength(const std::string& path) {
    // UNC paths keep server and share, e.g. "\\srv\share\a" gives 12; "C:\a" gives 3, "C:a" gives
    // 2, "\a" gives 1, and a relative path 0.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !IsSeparator(path[at])) ++at;
            if (at < path.size()) ++at;
        }
        return at;
    }
    if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return IsSeparator(path[0]) ? 1 : 0;
}

// Creation errors become results; a path that runs through a file (ERROR_DIRECTORY) counts as not
// found.
CreateDirectoryResult MapCreateError(DWORD error) {
    switch (error) {
        case ERROR_FILENAME_EXCED_RANGE:
            return CreateDirectoryResult::NameTooLong;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_DIRECTORY:
            return CreateDirectoryResult::PathNotFound;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return CreateDirectoryResult::AlreadyExists;
        default:
            return CreateDirectoryResult::OtherError;
    }
}

}  // namespace

CreateDirectoryResult CreateDirectoryTree(const char* path) {
    // Relative paths are refused; 32767 characters is the limit of a Windows extended-length path.
    if (path == nullptr || *path == '\0' || !IsAbsolutePath(path)) return CreateDirectoryResult::BadPathName;
    const std::string library(path);
    if (library.size() >= 32767) return CreateDirectoryResult::NameTooLong;
    // no component may be longer than 255 characters
    for (std::size_t start = 0, end; start < library.size(); start = end + 1) {
        end = library.find_first_of("\\/", start);
        if (end == std::string::npos) end = library.size();
        if (end - start > 255) return CreateDirectoryResult::NameTooLong;
    }
    // An existing name is reported whether it is a directory or a file.
    if (PathExists(path)) return CreateDirectoryResult::AlreadyExists;
    // Walk the components after the root, making each missing one.
    for (std::size_t at = RootLength(library); at <= library.size(); ++at) {
        if (at < library.size() && !IsSeparator(library[at])) continue;
        const std::string prefix = library.substr(0, at);
        // Skips prefixes ending in a separator (doubled slashes) and prefixes that are only the
        // root.
        if (prefix.empty() || IsSeparator(prefix.back()) || prefix.size() <= RootLength(library)) continue;
        const std::wstring wide = Widen(prefix.c_str());
        if (!CreateDirectoryW(wide.c_str(), nullptr)) {
            const DWORD error = GetLastError();
            // An existing component is fine, including one that another process created meanwhile.
            if (error != ERROR_ALREADY_EXISTS) return MapCreateError(error);
        }
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        // A component that exists as a file stops the walk with PathNotFound.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return CreateDirectoryResult::PathNotFound;
    }
    return CreateDirectoryResult::Created;
}

// The raw system code, which SetErrnoFromSystem keeps in place.
int LastErrorCode() { return static_cast<int>(GetLastError()); }

}  // namespace VyPlatform
