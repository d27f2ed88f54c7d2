// Replacing a file that other processes may read or write at the same time:
// file identities, advisory writer locks, exclusively created work files and
// publishing them without following or replacing what is in the way.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/VyPlatformPath.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VyPlatform {

namespace {

// Copies device, inode and size out of a stat result; equal device and inode mean the same file
// object whatever name reached it, and the size is carried alongside.
FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    return identity;
}

// Directory part of a native path, for realpath: "name" gives ".", "/name" gives "/" (cutting at 0
// would leave an empty string), "a/b/c" gives "a/b".
std::string DirectoryOf(const std::string& native) {
    const std::size_t cut = native.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? std::string("/") : native.substr(0, cut);
}

}  // namespace

// The flush comes first so bytes still in the stream's buffer are on the file and counted in
// st_size; a null stream, a failed flush or a failed fstat returns false and leaves *identity
// unwritten.
bool IdentifyStream(VyFileHandle stream, FileIdentity* identity) {
    struct stat info;
    if (stream == nullptr || std::fflush(stream) != 0 || fstat(fileno(stream), &info) != 0) return false;
    *identity = IdentityOf(info);
    return true;
}

// stat follows symbolic links, so a link's path yields the identity of the file it points to; a
// null or missing path returns false without writing.
bool IdentifyPath(const char* path, FileIdentity* identity) {
    struct stat info;
    if (path == nullptr || stat(ToNativePath(path).c_str(), &info) != 0) return false;
    *identity = IdentityOf(info);
    return true;
}

// Returns the library form of the path with every link resolved; a null path gives an empty
// string.
std::string ResolveLinks(const char* path) {
    if (path == nullptr) return std::string();
    const std::string native = ToNativePath(path);
    char resolved[PATH_MAX];
    // realpath only succeeds when every component of the path exists.
    if (realpath(native.c_str(), resolved) != nullptr) return FromNativePath(resolved);
    // a name that does not exist yet: resolve its directory, keep the name
    const std::string directory = DirectoryOf(native);
    // When even the directory cannot be resolved, the caller's text comes back unchanged, not in
    // native form.
    if (realpath(directory.c_str(), resolved) == nullptr) return std::string(path);
    std::string joined(resolved);
    // A resolved root is already "/" and gets no second slash; e.g. directory "/tmp/x" resolving
    // to "/private/tmp/x" with name "new.dat" gives "/private/tmp/x/new.dat".
    if (joined.back() != '/') joined += '/';
    // The name is the text after the last slash, or the whole path when there is none, which is
    // then joined onto the resolved ".".
    joined += native.substr(native.find_last_of('/') == std::string::npos ? 0 : native.find_last_of('/') + 1);
    return FromNativePath(joined.c_str());
}

// flock locks are advisory: they hold back only other flock callers, not plain readers or writers.
LockResult TryLockStream(VyFileHandle stream) {
    if (stream == nullptr) return LockResult::Failed;
    while (flock(fileno(stream), LOCK_EX | LOCK_NB) != 0) {
        // A signal during the call is not a refusal, so the attempt is repeated.
        if (errno == EINTR) continue;
        // EWOULDBLOCK means another open file already holds the lock (Busy); any other errno is
        // reported as Failed.
        return errno == EWOULDBLOCK ? LockResult::Busy : LockResult::Failed;
    }
    return LockResult::Held;
}

// Names are beside + suffix + "." + a hex tail, tried up to 100 times; null beside or suffix
// returns null at once.
VyFileHandle CreateUniqueFile(const char* beside, const char* suffix, unsigned mode, std::string* created) {
    if (beside == nullptr || suffix == nullptr) return nullptr;
    static std::atomic<std::uint64_t> counter{0};
    const std::string base = ToNativePath(beside) + suffix + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Time goes in the high bits, the process id in the middle and the atomic counter in the
        // low bits, so two threads in the same millisecond, or two processes, still get different
        // tails.
        const std::uint64_t mix =
            (MonotonicMilliseconds() << 20) ^ (static_cast<std::uint64_t>(getpid()) << 8) ^ ++counter;
        char tail[17];
        // The mask keeps 40 bits, at most 10 hex digits, which fits tail[17]; %06llx pads short
        // values, e.g. 0x1a2b becomes "001a2b".
        std::snprintf(tail, sizeof tail, "%06llx", static_cast<unsigned long long>(mix & 0xFFFFFFFFFFull));
        const std::string name = base + tail;
        // O_EXCL never opens an existing name and never follows a link
        // planted there; the mode is narrowed by the umask as usual
        const int fd =
            open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        // Only a name collision moves on to the next name; any other open error ends the search
        // with errno from open.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return nullptr;
        // The file was just created empty, so "w+b" truncates nothing; if fdopen fails, the
        // descriptor is closed and the name removed so no stray empty file remains.
        std::FILE* stream = fdopen(fd, "w+b");
        if (stream == nullptr) {
            close(fd);
            unlink(name.c_str());
            return nullptr;
        }
        // The created name is reported in library form.
        if (created != nullptr) *created = FromNativePath(name.c_str());
        return stream;
    }
    // One hundred collisions in a row end with errno set to EEXIST.
    errno = EEXIST;
    return nullptr;
}

bool CopyAccess(VyFileHandle from, VyFileHandle to) {
    struct stat info;
    if (from == nullptr || to == nullptr || fstat(fileno(from), &info) != 0) return false;
    // owner and group only where this process may give them away; the
    // permission bits always follow
    if (fchown(fileno(to), info.st_uid, info.st_gid) != 0)
        (void)fchown(fileno(to), static_cast<uid_t>(-1), info.st_gid);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits; only fchmod decides the result, and a failed ownership change is ignored.
    return fchmod(fileno(to), info.st_mode & 07777) == 0;
}

// *existed is written before the null checks, so it must point somewhere; link() never replaces an
// existing target, and once it succeeds the work name is removed, leaving the file only under `to`
// (the unlink result is ignored).
bool LinkWithoutReplacing(const char* from, const char* to, bool* existed) {
    *existed = false;
    if (from == nullptr || to == nullptr) return false;
    if (link(ToNativePath(from).c_str(), ToNativePath(to).c_str()) == 0) {
        unlink(ToNativePath(from).c_str());
        return true;
    }
    *existed = errno == EEXIST;
    return false;
}

// Splits the count into seconds and nanoseconds, e.g. 2500 gives {2, 500000000}.
void SleepMilliseconds(unsigned milliseconds) {
    struct timespec pause {
        static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L
    };
    // nanosleep writes the time still left back into pause, so after a signal only the rest is
    // slept.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// CLOCK_MONOTONIC does not jump with wall-clock changes; e.g. 12 s and 345678901 ns give 12345.
std::uint64_t MonotonicMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace VyPlatform
