#pragma once
#include <VyFileEngine/VyExport.h>

// Result of nearly every library operation. Callers test for VyResultOk.
enum VyResult : int {
    VyResultOk = 0,
    VyResultError = 1,
    VyResultAlready = 2,
    VyResultNotFound = 3,
    VyResultBusy = 4,      // another program held the archive's writer lock for too long
    VyResultConflict = 5,  // another program changed the archive after it was read
};

// Log book (German entries in "VyFile.txt"); silent until started.
VYFE_API void VyFE_WriteLogEntry(const char* format, ...);
VYFE_API void VyFE_SetFileSystemLogUp(bool on);
// Releases a block that the library allocated and handed to the caller.
VYFE_API void _VyFE_Free(void* p);
