// Deleting and renaming entries. Both unlink the entry from its sibling tree;
// the next rewrite drops what is no longer reachable.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/archive/VyArchiveFormat.h"
#include "fileengine/archive/VyArchiveTableSnapshot.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogSafeName.h"
#include "fileengine/util/VyText.h"

#include <cstdlib>
#include <cstring>

using namespace vyfe::archive;

namespace {

// An object name must be non-empty and must not start with a separator, so "/x" is rejected before
// any lookup.
bool NamesAnObject(const char* name) { return name[0] != '\0' && name[0] != '\\' && name[0] != '/'; }

// True when `candidate` lies below the directory whose full path is `directory`.
bool LiesBelow(const char* candidate, const char* directory) {
    // Treats '/' as '\'. For "dir/sub/x" against "dir\sub", the first 7 characters match and index
    // 7 must hold a separator. A shorter candidate stops at its '\0', which never matches a
    // directory character.
    const size_t length = std::strlen(directory);
    for (size_t i = 0; i < length; ++i) {
        const char c = candidate[i] == '/' ? '\\' : candidate[i];
        if (c != directory[i]) return false;
    }
    return candidate[length] == '\\' || candidate[length] == '/';
}

}  // namespace

VyResult VyArchive::DeleteFile(const char* pcObjectName) {
    // A batch save in progress makes deletion fail before anything is touched.
    VYFE_FAIL_IF(batchFile != nullptr, VyResultError,
                 "FEHLER: Während eines Batchspeichvorganges kann nicht gelöscht werden.\t\t\tVyArchive.DeleteFile");
    VyFE_WriteLogEntry("INFO: Lösche Datei %s aus Archiv ...\t\t\tVyArchive.DeleteFile",
                       VyLogSafeName(pcObjectName).c_str());
    VYFE_FAIL_IF(pcObjectName == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pcObjectName' zeigt auf Null.\t\t\tVyArchive.DeleteFile");
    // Empty names and names starting with a separator are treated as missing, so they fail like an
    // unknown name.
    VyArchiveDataHeader* entry = NamesAnObject(pcObjectName) ? FindFile(pcObjectName, true) : nullptr;
    VYFE_FAIL_IF(entry == nullptr, VyResultError, "FEHLER: Die Datei '%s' existiert nicht.\t\t\tVyArchive.DeleteFile",
                 VyLogSafeName(pcObjectName).c_str());
    const uint32_t index = IndexOf(entry);
    // The snapshot is taken before the name is freed, so that a failed rewrite can put the table
    // back.
    VyArchiveTableSnapshot before(*this);
    std::free(entry->name);
    entry->name = nullptr;
    if (index == 0) {
        // entry 0 stays the top level's root: it becomes the placeholder, so
        // its siblings stay reachable (a directory loses its children)
        entry->name = VyCopyText(kPlaceholderName);
        MakePlaceholder(entry);
    } else {
        UnlinkFromSiblingTree(index);
    }
    // The previous/next list is marked out of date because its links still include the removed
    // entry.
    listValid = false;
    const VyResult result = RewriteArchive(nullptr);
    if (result != VyResultOk) before.Restore(*this);
    return result;
}

VyResult VyArchive::RenameFile(VyArchiveDataHeader* pObject, const char* pcNewObjectName) {
    VYFE_FAIL_IF(pObject == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pObject' zeigt auf Null.\t\t\tVyArchive.RenameFile");
    VYFE_FAIL_IF(pcNewObjectName == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pcNewObjectName' zeigt auf Null.\t\t\tVyArchive.RenameFile");
    const uint32_t oldIndex = IndexOf(pObject);
    // An entry that IndexOf does not find in this table, or an unusable new name, fails without a
    // log entry.
    if (oldIndex == VyArchiveNoEntry || !NamesAnObject(pcNewObjectName)) return VyResultError;
    VyFE_WriteLogEntry("INFO: Benenne Datei '%s' in '%s' um.\t\t\tVyArchive.RenameFile",
                       pObject->name ? pObject->name : "", VyLogSafeName(pcNewObjectName).c_str());

    // a directory cannot move into itself: it would become its own child
    if (pObject->IsDirectory()) {
        char oldPath[512];
        // Moving "a" to "a/b" fails because "a/b" lies below "a". Moving it to "ab" is allowed,
        // because index 1 of "ab" is not a separator.
        VYFE_FAIL_IF(GetFilePath(pObject, oldPath) != nullptr && LiesBelow(pcNewObjectName, oldPath), VyResultError,
                     "FEHLER: Der Ordner '%s' kann nicht in sich selbst verschoben werden.\t\t\tVyArchive.RenameFile",
                     oldPath);
    }

    // FindFile with false returns an entry for the new path and builds the missing tree when
    // needed; a null result means building it failed.
    VyArchiveDataHeader* target = FindFile(pcNewObjectName, false);
    VYFE_FAIL_IF(target == nullptr, VyResultError,
                 "FEHLER: Fehler beim erstellen des Dateibaums.\t\t\tVyArchive.RenameFile");
    const uint32_t targetIndex = IndexOf(target);
    // The target counts as new only if it is not the old entry and has no offset, no sibling links
    // and no stored size; anything else means the name is already taken.
    if (targetIndex == oldIndex || target->offset != 0 || target->left != 0 || target->right != 0 ||
        target->storedSize != 0) {
        VYFE_FAIL(VyResultAlready, "FEHLER: Datei mit dem Namen '%s' existiert schon.\t\t\tVyArchive.RenameFile",
                  VyLogSafeName(pcNewObjectName).c_str());
    }
    VyArchiveDataHeader& old = entries[oldIndex];
    // Only the description moves to the target; the stored bytes stay where they are, since the
    // target takes old.offset.
    target->storedSize = old.storedSize;
    target->offset = old.offset;
    target->decodedSize = old.decodedSize;
    target->checksum = old.checksum;
    target->flags = old.flags;
    target->writeTime = old.writeTime;                                     // a move keeps the object's write time
    std::memcpy(target->reserved, old.reserved, sizeof target->reserved);  // and its attributes

    // Entry 0 has to stay the top-level root, so it turns into the placeholder instead of being
    // unlinked.
    if (oldIndex == 0) {
        std::free(old.name);
        old.name = VyCopyText(kPlaceholderName);
        MakePlaceholder(&old);
        OptimizeTree();
        return VyResultOk;
    }
    UnlinkFromSiblingTree(oldIndex);
    // When the previous/next list is current, the old entry is cut out of it, and every entry
    // whose parent was the old one now points at the target, so a renamed directory keeps its
    // children.
    if (listValid) {
        if (old.previous != VyArchiveNoEntry)
            entries[old.previous].next = old.next;
        else
            listHead = old.next;
        if (old.next != VyArchiveNoEntry) entries[old.next].previous = old.previous;
        old.previous = old.next = VyArchiveNoEntry;
        const uint32_t count = EntryCount();
        for (uint32_t i = 0; i < count; ++i)
            if (entries[i].parent == oldIndex) entries[i].parent = targetIndex;
    }
    // Unlike DeleteFile, RenameFile changes only the table in memory; it calls no RewriteArchive.
    return VyResultOk;
}
