#pragma once
// A deep copy of an archive's directory (header, entries, names) taken before
// an operation changes it, so that a failed rewrite can put the directory
// back exactly as it was.
#include <VyFileEngine/VyArchive.h>

#include <vector>

class VyArchiveTableSnapshot {
public:
    explicit VyArchiveTableSnapshot(const VyArchive& archive);
    ~VyArchiveTableSnapshot();
    VyArchiveTableSnapshot(const VyArchiveTableSnapshot&) = delete;
    VyArchiveTableSnapshot& operator=(const VyArchiveTableSnapshot&) = delete;

    // Replaces the archive's directory by the copy (the copy is used up).
    void Restore(VyArchive& archive);

private:
    VyArchiveHeader header_;
    std::vector<VyArchiveDataHeader> entries_;
    bool complete_ = true;
};
