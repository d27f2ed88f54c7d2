#pragma once
// Helpers shared by the Windows platform sources: the system headers without
// the macros that would rename the library's own functions, UTF-8 <-> UTF-16
// and error mapping.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef DeleteFile
#undef FindResource
#undef CreateDirectory
#undef MessageBox

#include <string>

namespace VyPlatform {

// UTF-8 to UTF-16 for the wide system calls; library paths go to the system
// unchanged (backslashes and forward slashes are both separators there).
std::wstring Widen(const char* text);
std::string Narrow(const wchar_t* text, int length = -1);
// Sets errno from a system error code, for the C library's users.
void SetErrnoFromSystem(DWORD error);
// The system handle under a C stream.
HANDLE HandleOfStream(std::FILE* stream);
// Called before a stream is closed: forgets what was noted about its handle.
void ForgetWorkFileVolume(HANDLE handle);

// Held while a file's name is briefly missing during its replacement, by
// creators of a file of that name, and by openers looking again for a name
// they found missing (VyReplacementMutexWin32.cpp). Waits up to ten seconds
// for another holder.
class ReplacementMutex {
public:
    explicit ReplacementMutex(const wchar_t* path);
    ~ReplacementMutex();
    ReplacementMutex(const ReplacementMutex&) = delete;
    ReplacementMutex& operator=(const ReplacementMutex&) = delete;

private:
    HANDLE mutex_;
    bool held_ = false;
};
// Whether an error says that the name was not there.
bool NameMissing(DWORD error);
// Opens a file with `open` (a call of CreateFileW). A name found missing is
// looked at again holding the replacement mutex, when no replacement of the
// file can be under way.
template <typename Open>
HANDLE OpenWaitingOutReplacement(const wchar_t* path, Open open) {
    const HANDLE handle = open();
    if (handle != INVALID_HANDLE_VALUE || !NameMissing(GetLastError())) return handle;
    const ReplacementMutex settled(path);
    return open();
}

}  // namespace VyPlatform
