/*
 * Keeps a fixed table of VyArchiveManagerSlots archive objects with a reference count per slot, so
 * opening a name that is already open hands out the same object instead of a second file handle.
 * OpenArchive checks the name and either reuses a matching slot or opens the file into the first
 * free slot. CloseArchive closes the file only when the slot's count drops to zero. A slot whose
 * count is zero counts as free, and openCount counts the slots in use.
 */
#include <VyFileEngine/VyArchiveManager.h>
#include <VyFileEngine/VyFileUtils.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogMessages.h"

#include <cstring>

VyArchiveManager& VyArchiveManager::Instance() {
    // static storage: every counter and slot starts as zero
    static VyArchiveManager instance;
    return instance;
}

VyArchiveManager::~VyArchiveManager() {
    // With no slot in use the destructor does nothing; otherwise each slot still referenced is
    // logged by name and force-closed, then one summary error is written.
    if (openCount == 0) return;
    for (unsigned i = 0; i < VyArchiveManagerSlots; ++i) {
        if (refCount[i] == 0) continue;
        VyFE_WriteLogEntry("WARNUNG: Das Archiv '%s' wurde nicht geschlossen.\t\t\tVyArchiveManager.~VyArchiveManager",
                           archives[i].GetName());
        archives[i].Close();
        refCount[i] = 0;
    }
    VyFE_WriteLogEntry("FEHLER: Es wurden nicht alle Archive geschlossen.\t\t\tVyArchiveManager.~VyArchiveManager");
    openCount = 0;
}

int VyArchiveManager::SlotOf(const VyArchive* archive) const {
    // Only a pointer to an element of the table whose slot is in use maps to its index; any other
    // pointer yields -1.
    if (archive < archives || archive >= archives + VyArchiveManagerSlots) return -1;
    const int slot = static_cast<int>(archive - archives);
    return refCount[slot] != 0 ? slot : -1;
}

uint32_t VyArchiveManager::GetRefCount(const VyArchive* archive) const {
    const int slot = SlotOf(archive);
    return slot < 0 ? 0 : refCount[slot];
}

VyArchive* VyArchiveManager::OpenArchive(const char* pcFileName) {
    VYFE_FAIL_IF(pcFileName == nullptr || *pcFileName == '\0', nullptr,
                 "FEHLER: Der Pointer 'pcFileName' zeigt auf Null.\t\t\tVyArchiveManager.OpenArchive");
    VYFE_FAIL_IF(std::strlen(pcFileName) > 255, nullptr, vyfe::msg::kArchiveNotOpened, "");
    char name[256];
    std::strcpy(name, pcFileName);
    VyFE_ValidePathSyntax(name);
    VYFE_FAIL_IF(VyPlatform::IsDirectory(name), nullptr,
                 "FEHLER: Der übergebene Name '%s' enthält einen Ordner.\t\t\tVyArchiveManager.OpenArchive", name);
    for (unsigned i = 0; i < VyArchiveManagerSlots; ++i) {
        if (refCount[i] != 0 && std::strcmp(archives[i].GetName(), name) == 0) {
            VyFE_WriteLogEntry("INFO: Archiv '%s' gefunden, liefere Refferenz.\t\t\tVyArchiveManager.OpenArchive",
                               name);
            ++refCount[i];
            return &archives[i];
        }
    }
    VYFE_FAIL_IF(openCount >= VyArchiveManagerSlots, nullptr,
                 "FEHLER: Es sind zu viele Archive geöffnet, Maximum liegt bei 16.\t\t\tVyArchiveManager.OpenArchive");
    // A free slot exists here as long as openCount equals the number of slots with a nonzero
    // count.
    unsigned slot = 0;
    while (refCount[slot] != 0) ++slot;
    VyFE_WriteLogEntry("INFO: Lade neues Archiv '%s'.\t\t\tVyArchiveManager.OpenArchive", name);
    // A failed open leaves the slot's count at zero, so the slot stays free and openCount is
    // unchanged.
    VYFE_FAIL_IF(archives[slot].Open(name) != VyResultOk, nullptr, vyfe::msg::kArchiveNotOpened, name);
    ++openCount;
    refCount[slot] = 1;
    return &archives[slot];
}

VyResult VyArchiveManager::CloseArchive(VyArchive* archive) {
    if (archive == nullptr) return VyResultOk;
    const int slot = SlotOf(archive);
    if (slot < 0) return archive->Close();
    // Example: a name opened twice has count 2; the first close leaves 1 and returns VyResultOk,
    // and the second reaches 0, closes the file and frees the slot.
    if (--refCount[slot] != 0) return VyResultOk;
    const VyResult closed = archive->Close();
    --openCount;
    return closed;
}
