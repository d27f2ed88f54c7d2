#pragma once
// What it takes to undo a change of an archive's directory, recorded before
// the change. Outside a batch the rewrite reorders the table, so only a deep
// copy (header, entries, names) can put it back exactly; during a batch new
// entries are only appended, so remembering the entry count is enough.
#include <VyFileEngine/VyArchive.h>

#include <vector>

class VyArchiveTableSnapshot {
public:
    explicit VyArchiveTableSnapshot(const VyArchive& archive);
    ~VyArchiveTableSnapshot();
    VyArchiveTableSnapshot(const VyArchiveTableSnapshot&) = delete;
    VyArchiveTableSnapshot& operator=(const VyArchiveTableSnapshot&) = delete;

    // Puts the archive's directory back as it was when the record was taken
    // (a deep copy is used up by this).
    void Restore(VyArchive& archive);

private:
    bool duringBatch_ = false;
    uint32_t entryCount_ = 0;
    VyArchiveHeader header_;
    std::vector<VyArchiveDataHeader> entries_;
    bool complete_ = true;
};
