// Replacing a file that other processes may read or write at the same time,
// on Windows: file identities (volume serial and file index), the advisory
// writer lock, exclusively created work files and publishing them without
// replacing what is in the way.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/VyPlatformPath.h"
#include "fileengine/platform/win32/VyWin32.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <unordered_map>

namespace VyPlatform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The volumes of open work files. A rewrite renames its work file while it
// holds it open; Wine finds the volume of a handle through the name it was
// opened under and reports none once that name is gone, so the volume is
// noted when the work file is made and used while that handle is open.
class WorkFileVolumes {
public:
    void Note(HANDLE handle, DWORD volume) {
        std::lock_guard<std::mutex> hold(mutex_);
        volumes_[handle] = volume;
    }
    void Forget(HANDLE handle) {
        std::lock_guard<std::mutex> hold(mutex_);
        volumes_.erase(handle);
    }
    DWORD Find(HANDLE handle) {
        std::lock_guard<std::mutex> hold(mutex_);
        const auto found = volumes_.find(handle);
        return found == volumes_.end() ? 0 : found->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HANDLE, DWORD> volumes_;
};

// Never destroyed: streams may still be closed by other objects' destructors
// while the library unloads.
WorkFileVolumes& OpenWorkFiles() {
    static WorkFileVolumes* const volumes = new WorkFileVolumes;
    return *volumes;
}

bool IdentityOfHandle(HANDLE handle, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    identity->device = info.dwVolumeSerialNumber != 0 ? info.dwVolumeSerialNumber : OpenWorkFiles().Find(handle);
    identity->inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // the size from GetFileSizeEx: Wine's information block may hold an
    // earlier size of a file being written
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) return false;
    identity->size = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

// The final path of an open handle, without the "\\?\" prefix.
std::string FinalPath(HANDLE handle) {
    wchar_t buffer[32768];
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 32768) return std::string();
    std::wstring path(buffer, length);
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.rfind(L"\\\\?\\", 0) == 0)
        path = path.substr(4);
    return Narrow(path.c_str(), static_cast<int>(path.size()));
}

std::string ResolveExisting(const std::string& path) {
    HANDLE handle = CreateFileW(Widen(path.c_str()).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::string();
    std::string resolved = FinalPath(handle);
    CloseHandle(handle);
    return resolved;
}

}  // namespace

void ForgetWorkFileVolume(HANDLE handle) { OpenWorkFiles().Forget(handle); }

bool IdentifyStream(VyFileHandle stream, FileIdentity* identity) {
    if (stream == nullptr || std::fflush(stream) != 0) return false;
    return IdentityOfHandle(HandleOfStream(stream), identity);
}

bool IdentifyPath(const char* path, FileIdentity* identity) {
    if (path == nullptr || *path == '\0') return false;
    const std::wstring wide = Widen(path);
    const HANDLE handle = OpenWaitingOutReplacement(wide.c_str(), [&] {
        return CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool ok = IdentityOfHandle(handle, identity);
    CloseHandle(handle);
    return ok;
}

std::string ResolveLinks(const char* path) {
    if (path == nullptr) return std::string();
    const std::string library(path);
    std::string resolved = ResolveExisting(library);
    if (!resolved.empty()) return resolved;
    // a name that does not exist yet: resolve its directory, keep the name
    const std::size_t cut = library.find_last_of("\\/");
    const std::string directory = cut == std::string::npos ? std::string(".") : library.substr(0, cut == 0 ? 1 : cut);
    resolved = ResolveExisting(directory);
    if (resolved.empty()) return library;
    if (resolved.back() != '\\') resolved += '\\';
    return resolved + library.substr(cut == std::string::npos ? 0 : cut + 1);
}

LockResult TryLockStream(VyFileHandle stream) {
    if (stream == nullptr) return LockResult::Failed;
    HANDLE handle = HandleOfStream(stream);
    OVERLAPPED where{};
    where.Offset = 0xFFFFFFFEu;  // the same byte OpenStream locks for exclusive openers
    where.OffsetHigh = 0x7FFFFFFFu;
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
        return LockResult::Held;
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return LockResult::Failed;
    // Taking a lock the stream holds already succeeds, as with flock: only
    // the holder's own handle can undo the lock, so undo and take it again.
    OVERLAPPED again = where;
    if (UnlockFileEx(handle, 0, 1, 0, &where) &&
        LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &again))
        return LockResult::Held;
    return LockResult::Busy;
}

VyFileHandle CreateUniqueFile(const char* beside, const char* suffix, unsigned mode, std::string* created) {
    (void)mode;  // Windows files have no permission bits; they inherit the folder's access rules
    if (beside == nullptr || suffix == nullptr) return nullptr;
    static std::atomic<std::uint64_t> counter{0};
    const std::string base = std::string(beside) + suffix + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint64_t mix =
            (MonotonicMilliseconds() << 20) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 8) ^ ++counter;
        char tail[17];
        std::snprintf(tail, sizeof tail, "%06llx", static_cast<unsigned long long>(mix & 0xFFFFFFFFFFull));
        const std::string name = base + tail;
        // CREATE_NEW never opens an existing name, links included
        HANDLE handle = CreateFileW(Widen(name.c_str()).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            SetErrnoFromSystem(error);
            return nullptr;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
        std::FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "w+b");
        if (stream == nullptr) {
            if (fd < 0)
                CloseHandle(handle);
            else
                _close(fd);
            DeleteFileW(Widen(name.c_str()).c_str());
            return nullptr;
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(handle, &info)) OpenWorkFiles().Note(handle, info.dwVolumeSerialNumber);
        if (created != nullptr) *created = name;
        return stream;
    }
    errno = EEXIST;
    return nullptr;
}

// Windows files carry no Unix permission bits or owner to copy; the
// read-only attribute is all there is.
bool CopyAccess(VyFileHandle from, VyFileHandle to) {
    if (from == nullptr || to == nullptr) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(HandleOfStream(from), &info)) return false;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0) return true;
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(HandleOfStream(to), FileBasicInfo, &basic, sizeof basic)) return false;
    basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    return SetFileInformationByHandle(HandleOfStream(to), FileBasicInfo, &basic, sizeof basic) != 0;
}

bool LinkWithoutReplacing(const char* from, const char* to, bool* existed) {
    *existed = false;
    if (from == nullptr || to == nullptr) return false;
    // a move without MOVEFILE_REPLACE_EXISTING fails when the name is taken;
    // not while the name is missing for a moment during a replacement
    const std::wstring target = Widen(to);
    const ReplacementMutex creating(target.c_str());
    if (MoveFileExW(Widen(from).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    *existed = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    SetErrnoFromSystem(error);
    return false;
}

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

std::uint64_t MonotonicMilliseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const std::uint64_t ticks = static_cast<std::uint64_t>(now.QuadPart);
    const std::uint64_t perSecond = static_cast<std::uint64_t>(frequency);
    return ticks / perSecond * 1000u + ticks % perSecond * 1000u / perSecond;
}

}  // namespace VyPlatform
