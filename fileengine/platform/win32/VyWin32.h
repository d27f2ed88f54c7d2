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

}  // namespace VyPlatform
