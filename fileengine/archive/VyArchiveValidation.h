#pragma once
// Checks a directory table read from disk before anything walks it, so that
// a damaged or hostile archive is refused instead of crashing or hanging.
#include <VyFileEngine/VyArchive.h>
#include <cstdint>

namespace vyfe::archive {

// Returns null when the table is sound, otherwise a short German reason for
// the log book. Names must already be loaded (null = entry without name).
const char* ValidateTable(const VyArchiveDataHeader* entries, uint32_t count, uint32_t fileSize, uint32_t fileCount);

}  // namespace vyfe::archive
