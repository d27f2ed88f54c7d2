// Compressed single files: reading and saving the packed form of a VyFile.
// Not available in this build yet.
#include <VyFileEngine/VyFile.h>

VyResult VyFile::OpenCompressedFile(const char*, bool) { return VyResultError; }

VyResult VyFile::CloseFile(const char*, unsigned short) { return VyResultError; }
