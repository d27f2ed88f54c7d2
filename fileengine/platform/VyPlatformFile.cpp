// File streams, files and directories on POSIX systems.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/VyPlatformPath.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VyPlatform {

// Library separators become slashes; no other change is made, so a drive colon passes through
// unchanged.
std::string ToNativePath(const char* path) {
    std::string native(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

std::string FromNativePath(const char* path) {
    std::string library(path);
    for (char& c : library)
        if (c == '/') c = '\\';
    return library;
}

namespace {

// No mode includes O_TRUNC: OpenStream truncates later with ftruncate, after any exclusive lock is
// held.
int OpenFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::Read:
            return O_RDONLY;
        case OpenMode::CreateTruncate:
            return O_WRONLY | O_CREAT;
        case OpenMode::CreateTruncateNoLink:
            return O_WRONLY | O_CREAT | O_NOFOLLOW;
        case OpenMode::ReadWrite:
            return O_RDWR;
        case OpenMode::CreateReadWrite:
        case OpenMode::TemporaryReadWrite:
            return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

// Must match the descriptor's access from OpenFlags for fdopen; "wb" on fdopen does not truncate
// the file again.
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

// True for CreateTruncate, CreateTruncateNoLink, CreateReadWrite and TemporaryReadWrite.
bool Truncates(OpenMode mode) { return mode != OpenMode::Read && mode != OpenMode::ReadWrite; }

bool IsDirectoryDescriptor(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

VyFileHandle OpenStream(const char* path, OpenMode mode, bool exclusive) {
    // A null or empty path fails before any system call.
    if (path == nullptr || *path == '\0') return nullptr;
    const std::string native = ToNativePath(path);
    // Truncation waits until the lock is held, so a refused exclusive opener
    // never destroys the holder's content.
    int fd = open(native.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    // A directory opened read-only succeeds at open, so it is rejected here. LOCK_NB makes a held
    // lock fail at once instead of waiting.
    if (IsDirectoryDescriptor(fd) || (exclusive && flock(fd, LOCK_EX | LOCK_NB) != 0)) {
        // The error code is taken before close, which may change errno; the caller then sees
        // EISDIR or the flock error.
        int error = IsDirectoryDescriptor(fd) ? EISDIR : errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    // Truncating only here means a refused exclusive opener has already returned and has not
    // touched the file.
    if (Truncates(mode) && ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    // Removing the name after the open leaves the descriptor valid, so the stream keeps working on
    // a nameless file.
    if (mode == OpenMode::TemporaryReadWrite) unlink(native.c_str());
    std::FILE* stream = fdopen(fd, StreamMode(mode));
    // The descriptor is closed if fdopen fails; once fdopen succeeds, fclose owns it.
    if (stream == nullptr) close(fd);
    return stream;
}

bool CloseStream(VyFileHandle stream) { return stream != nullptr && std::fclose(stream) == 0; }

std::size_t ReadStream(VyFileHandle stream, void* out, std::size_t count) { return std::fread(out, 1, count, stream); }

std::size_t WriteStream(VyFileHandle stream, const void* in, std::size_t count) {
    return std::fwrite(in, 1, count, stream);
}

bool SeekStream(VyFileHandle stream, std::uint64_t position) {
    return fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool SeekStreamToEnd(VyFileHandle stream) { return fseeko(stream, 0, SEEK_END) == 0; }

std::uint64_t TellStream(VyFileHandle stream) {
    off_t position = ftello(stream);
    // A failed ftello reports position 0.
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::size_t ReadStreamAt(VyFileHandle stream, std::uint64_t position, void* out, std::size_t count) {
    // The flush hands the stream's buffered writes to the descriptor first, so pread sees them;
    // the stream's own position is not used.
    if (std::fflush(stream) != 0) return 0;
    const int fd = fileno(stream);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            pread(fd, static_cast<char*>(out) + done, count - done, static_cast<off_t>(position + done));
        // An interrupted call is retried. Zero (end of file) or an error ends the loop with a
        // short count.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t WriteStreamAt(VyFileHandle stream, std::uint64_t position, const void* in, std::size_t count) {
    // Without this flush, buffered bytes written later by fclose could overwrite what pwrite put
    // at the same position.
    if (std::fflush(stream) != 0) return 0;
    const int fd = fileno(stream);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put =
            pwrite(fd, static_cast<const char*>(in) + done, count - done, static_cast<off_t>(position + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    return done;
}

bool FlushStream(VyFileHandle stream) { return std::fflush(stream) == 0; }

// fflush moves data only into the kernel; fsync makes it durable.
bool SyncStream(VyFileHandle stream) { return std::fflush(stream) == 0 && fsync(fileno(stream)) == 0; }

bool TruncateStream(VyFileHandle stream, std::uint64_t size) {
    return std::fflush(stream) == 0 && ftruncate(fileno(stream), static_cast<off_t>(size)) == 0;
}

bool PathExists(const char* path) { return path != nullptr && access(ToNativePath(path).c_str(), F_OK) == 0; }

bool IsDirectory(const char* path) {
    struct stat info;
    return path != nullptr && stat(ToNativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsReadableFile(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    int fd = open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool readable = !IsDirectoryDescriptor(fd);
    close(fd);
    return readable;
}

bool FileLength(const char* path, std::uint64_t* length) {
    if (path == nullptr || *path == '\0') return false;
    int fd = open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    if (ok) *length = static_cast<std::uint64_t>(info.st_size);
    close(fd);
    return ok;
}

bool DeleteFile(const char* path) { return path != nullptr && unlink(ToNativePath(path).c_str()) == 0; }

bool RenameFile(const char* from, const char* to) {
    return from != nullptr && to != nullptr && rename(ToNativePath(from).c_str(), ToNativePath(to).c_str()) == 0;
}

bool SyncDirectory(const char* path) {
    // An empty or null path syncs "." (the current directory).
    std::string native = (path == nullptr || *path == '\0') ? std::string(".") : ToNativePath(path);
    int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool SyncParentDirectory(const char* path) {
    if (path == nullptr) return false;
    std::string library(path);
    std::size_t cut = library.find_last_of('\\');
    // A name without a backslash lives in the current directory; a single leading backslash means
    // the root. For "\\a\\b" the directory "\\a" is synced.
    if (cut == std::string::npos) return SyncDirectory("");
    if (cut == 0) return SyncDirectory("\\");
    return SyncDirectory(library.substr(0, cut).c_str());
}

std::string ExecutablePath() {
    char buffer[PATH_MAX + 1];
    // readlink does not terminate its output; reading at most PATH_MAX bytes leaves room for the
    // terminator.
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0) return std::string();
    buffer[length] = '\0';
    return FromNativePath(buffer);
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX + 1];
    if (getcwd(buffer, sizeof buffer) == nullptr) return std::string();
    return FromNativePath(buffer);
}

bool IsAbsolutePath(const char* path) {
    // A colon anywhere in the path counts as absolute, not only in second place.
    return path != nullptr && (path[0] == '\\' || path[0] == '/' || std::strchr(path, ':') != nullptr);
}

namespace {

CreateDirectoryResult MapCreateError(int error) {
    switch (error) {
        case ENAMETOOLONG:
            return CreateDirectoryResult::NameTooLong;
        case ENOENT:
        case ENOTDIR:
            return CreateDirectoryResult::PathNotFound;
        case EEXIST:
            return CreateDirectoryResult::AlreadyExists;
        default:
            return CreateDirectoryResult::OtherError;
    }
}

}  // namespace

CreateDirectoryResult CreateDirectoryTree(const char* path) {
    if (path == nullptr || *path == '\0') return CreateDirectoryResult::BadPathName;
    std::string native = ToNativePath(path);
    // After mapping, only a leading slash counts as absolute here; a drive form such as "c:" is
    // refused.
    if (native[0] != '/') return CreateDirectoryResult::BadPathName;
    if (native.size() >= PATH_MAX) return CreateDirectoryResult::NameTooLong;
    struct stat info;
    // An existing path of any kind, even a file, ends the call here as AlreadyExists.
    if (stat(native.c_str(), &info) == 0) return CreateDirectoryResult::AlreadyExists;
    // Walk the components from the root, making each missing one.
    for (std::size_t slash = native.find('/', 1);; slash = native.find('/', slash + 1)) {
        std::string prefix = native.substr(0, slash);
        // Prefixes ending in '/' come from doubled or trailing slashes, as with "/a//b" giving
        // "/a/", and are skipped. EEXIST lets an existing component through.
        if (!prefix.empty() && prefix.back() != '/' && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return MapCreateError(errno);
        // mkdir reports EEXIST for a file as well, so each component is checked to be a directory.
        if (!prefix.empty() && stat(prefix.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return CreateDirectoryResult::PathNotFound;
        if (slash == std::string::npos) break;
    }
    return CreateDirectoryResult::Created;
}

int LastErrorCode() { return errno; }

}  // namespace VyPlatform
