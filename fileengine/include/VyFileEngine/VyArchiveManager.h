#pragma once
// The process-wide registry of open archives: each archive file is opened
// once and shared by every user that names the same path; the last user to
// give it back closes it. At most 16 archives are open at a time.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyExport.h>
#include <cstdint>

inline constexpr unsigned VyArchiveManagerSlots = 16;

class VYFE_API VyArchiveManager {
public:
    static VyArchiveManager& Instance();

    // Opens (creating a missing archive file) or shares an archive; null on
    // failure. Paths are compared byte by byte after normalization.
    VyArchive* OpenArchive(const char* pcFileName);
    // Gives one use back; the last one closes the archive. Returns the close's
    // result (a batch committed then may fail to be written), VyResultOk when
    // other users keep the archive open.
    VyResult CloseArchive(VyArchive* archive);

    uint32_t GetRefCount(const VyArchive* archive) const;
    unsigned GetOpenCount() const { return openCount; }

    VyArchiveManager(const VyArchiveManager&) = delete;
    VyArchiveManager& operator=(const VyArchiveManager&) = delete;

private:
    VyArchiveManager() = default;
    ~VyArchiveManager();
    int SlotOf(const VyArchive* archive) const;

    uint32_t refCount[VyArchiveManagerSlots];
    VyArchive archives[VyArchiveManagerSlots];
    uint8_t openCount;
};
