// Placeholder; the log book implementation replaces this file.
#include <VyFileEngine/VyResult.h>
#include <cstdlib>

void VyFE_WriteLogEntry(const char*, ...) {}
void VyFE_SetFileSystemLogUp(bool) {}
void _VyFE_Free(void* p) { std::free(p); }
