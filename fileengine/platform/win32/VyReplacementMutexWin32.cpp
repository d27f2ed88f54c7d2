// Windows cannot rename a file over one that is open anywhere, and the
// archive being replaced is always open (by its writer's lock, by readers),
// so a replacement moves the old file aside before the new one takes the
// name: for a moment the name is missing. The replacer holds a named mutex
// for the name during those two moves. An opener that finds the name missing
// looks again holding that mutex, when no replacement can be under way; a
// creator of a new file holds it, so nothing can take the name in the gap.
#include "fileengine/platform/win32/VyWin32.h"

#include <cstdint>
#include <cstdio>

namespace VyPlatform {

namespace {

constexpr DWORD kLongestReplacementMs = 10000;

// One mutex per file: named after the full path, in lower case (the file
// system ignores case), so that every spelling with the same full path meets.
std::wstring MutexName(const wchar_t* path) {
    wchar_t full[32768];
    const DWORD length = GetFullPathNameW(path, 32768, full, nullptr);
    std::wstring key = length > 0 && length < 32768 ? std::wstring(full, length) : std::wstring(path);
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : key) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\VyFileEngine.replace.%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

ReplacementMutex::ReplacementMutex(const wchar_t* path)
    : mutex_(CreateMutexW(nullptr, FALSE, MutexName(path).c_str())) {
    if (mutex_ == nullptr) return;
    const DWORD waited = WaitForSingleObject(mutex_, kLongestReplacementMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

ReplacementMutex::~ReplacementMutex() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool NameMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND; }

}  // namespace VyPlatform
