#pragma once
// The few platform types that appear in the library's interface. On Windows
// they come from the system headers; elsewhere the library defines its own
// with the same meaning.
#include <cstdint>
#include <cstdio>

#if defined(_WIN32)
// The basic type definitions only: <windows.h> would bring macros such as
// DeleteFile and FindResource that rename functions in users' code.
#include <minwindef.h>
#else
// Handle of a loaded module (the executable or a shared library); its value is
// the module's load address. A null handle means the executable.
struct VyModule;
typedef VyModule* HINSTANCE;

// File time: 100-nanosecond intervals since 1 January 1601, split in halves.
struct FILETIME {
    std::uint32_t dwLowDateTime;
    std::uint32_t dwHighDateTime;
};
#endif

// Disk handle of an open file: a standard C stream.
typedef std::FILE* VyFileHandle;
