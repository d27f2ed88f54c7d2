/*
 * Records an archive's directory so a change can be undone: during a batch only the entry count,
 * otherwise every entry with its own copy of each name. Restore gives that back, and the
 * destructor frees whatever names Restore did not hand over.
 */
#include "fileengine/archive/VyArchiveTableSnapshot.h"
#include "fileengine/util/VyText.h"

#include <cstdlib>
#include <cstring>

VyArchiveTableSnapshot::VyArchiveTableSnapshot(const VyArchive& archive)
    : duringBatch_(archive.batchFile != nullptr), entryCount_(archive.EntryCount()), header_(archive.header) {
    if (duringBatch_ || archive.entries == nullptr) return;
    const uint32_t count = entryCount_;
    entries_.assign(archive.entries, archive.entries + count);
    for (VyArchiveDataHeader& e : entries_) {
        if (e.name == nullptr) continue;
        char* copy = VyCopyText(e.name);
        // A name that could not be copied marks the record incomplete, and Restore then leaves the
        // archive alone.
        if (copy == nullptr) complete_ = false;
        e.name = copy;
    }
}

VyArchiveTableSnapshot::~VyArchiveTableSnapshot() {
    for (VyArchiveDataHeader& e : entries_) std::free(e.name);
}

void VyArchiveTableSnapshot::Restore(VyArchive& archive) {
    if (duringBatch_) {
        archive.DropEntriesFrom(entryCount_);
        return;
    }
    if (!complete_ || entries_.empty()) return;
    const uint32_t count = static_cast<uint32_t>(entries_.size());
    if (archive.entries == nullptr || !archive.EnsureCapacity(count)) return;
    const uint32_t current = archive.EntryCount();
    for (uint32_t i = 0; i < current; ++i) std::free(archive.entries[i].name);
    std::memcpy(archive.entries, entries_.data(), sizeof(VyArchiveDataHeader) * count);
    archive.header = header_;
    archive.listValid = false;
    // The archive owns these names now; clearing the vector keeps the destructor from freeing
    // them.
    entries_.clear();
}
