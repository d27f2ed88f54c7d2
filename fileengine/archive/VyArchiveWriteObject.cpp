// Writing an object and changing its storage format. Outside a batch every
// change goes through a full rewrite; during a batch the stored bytes are
// appended to the batch file. A failed store leaves the directory exactly as
// it was before the call and is reported to the caller.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyHash.h>

#include "fileengine/archive/VyArchiveFormat.h"
#include "fileengine/archive/VyArchiveTableSnapshot.h"
#include "fileengine/archive/VyStoredContent.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogMessages.h"
#include "fileengine/util/VyLogSafeName.h"

#include <cstdlib>

using namespace vyfe::archive;

namespace {

// An object name must name something: an empty path or one that starts with a
// separator would address the top level's root entry instead.
bool NamesAnObject(const char* name) { return name[0] != '\0' && name[0] != '\\' && name[0] != '/'; }

}  // namespace

// The entry's sizes, flags and checksum must already hold the new values, because the rewrite
// takes the entry's name together with the new bytes.
VyResult VyArchive::StoreWithoutBatch(uint32_t index, const void* data) {
    const VyInsertFileToArchive insert{entries[index].name, data};
    return RewriteArchive(&insert);
}

VyResult VyArchive::WriteFile(const char* pcObjectName, const char* password, const void* pFile, unsigned size,
                              unsigned short format) {
    VYFE_FAIL_IF(pcObjectName == nullptr, VyResultError, vyfe::msg::kNullObjectName);
    VYFE_FAIL_IF(pFile == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pFile' zeigt auf Null.\t\t\tVyArchive.WriteFile");
    VYFE_FAIL_IF(entries == nullptr, VyResultError, vyfe::msg::kWriteToClosedArchive);
    VyFE_WriteLogEntry(vyfe::msg::kWritingObject, VyLogSafeName(pcObjectName).c_str(), static_cast<unsigned>(format),
                       path);

    StoredContent stored;
    uint64_t checksum = 0;
    // A coding failure returns before the table is touched, so nothing needs restoring.
    if (!CodeForStorage(pFile, size, format, password, &stored, &checksum)) return VyResultError;
    // size is passed on as the decoded size, and the KeepTime bit of the format decides whether
    // the write time is kept.
    return StoreObject(pcObjectName, stored.Bytes(), stored.Size(), stored.Flags(), size, checksum,
                       (format & VyFormatKeepTime) != 0);
}

// Enters stored bytes under a name: appended to the batch file during a
// batch, otherwise through a rewrite. A failure leaves the directory as it
// was; a lost race (VyResultConflict) reaches the caller as such.
VyResult VyArchive::StoreObject(const char* name, const uint8_t* bytes, uint32_t storedSize, unsigned short flags,
                                uint32_t decodedSize, uint64_t checksum, bool keepTime) {
    const bool inBatch = batchFile != nullptr;
    // The snapshot is taken before the lookup, so undo restores the table as it was before the
    // lookup, whatever the lookup changed.
    VyArchiveTableSnapshot before(*this);
    // Restores the snapshot and yields VyResultError, so that each failure check can use it as its
    // return value.
    auto undo = [&]() {
        before.Restore(*this);
        return VyResultError;
    };
    // A name that fails NamesAnObject is never looked up and fails like a missing entry.
    VyArchiveDataHeader* entry = NamesAnObject(name) ? FindFile(name, false) : nullptr;
    VYFE_FAIL_IF(entry == nullptr || entry->IsDirectory(), undo(),
                 "FEHLER: Fehler beim erstellen des Dateibaums.\t\t\tVyArchive.WriteFile");
    // Only the index is passed on; StoreWithoutBatch looks the entry up again through
    // entries[index].
    const uint32_t index = IndexOf(entry);
    if (inBatch) {
        uint32_t position = 0;
        VYFE_FAIL_IF(!AppendToBatch(bytes, storedSize, &position), undo(),
                     "FEHLER: Fehler beim Schreiben in die Datei.\t\t\tVyArchive.WriteFile");
        // During a batch the offset is the stored bytes' position in the batch file; outside a
        // batch it is not set here.
        entry->offset = position;
    }
    entry->storedSize = storedSize;
    // The KeepTime bit only steers this call and is never kept in the entry.
    entry->flags = static_cast<unsigned short>(flags & ~VyFormatKeepTime);
    entry->decodedSize = decodedSize;
    entry->checksum = checksum;
    if (!keepTime) VyFE_GetLocalTime(&entry->writeTime);

    // In a batch the bytes are already in the batch file, so only the in-memory entry has changed.
    if (inBatch) return VyResultOk;
    const VyResult result = StoreWithoutBatch(index, bytes);
    if (result != VyResultOk) before.Restore(*this);
    return result;
}

// The object is released on every path, failures included, so the caller must not free it again.
VyResult VyArchive::WriteStoredFile(const char* pcObjectName, VyStoredObject* object, bool keepTime) {
    // Null data is accepted only for an object with no stored bytes.
    if (pcObjectName == nullptr || object == nullptr || (object->data == nullptr && object->storedSize != 0)) {
        VyFE_WriteLogEntry(vyfe::msg::kNullObjectName);
        VyFE_ReleaseStoredObject(object);
        return VyResultError;
    }
    if (entries == nullptr) {
        VyFE_WriteLogEntry(vyfe::msg::kWriteToClosedArchive);
        VyFE_ReleaseStoredObject(object);
        return VyResultError;
    }
    VyFE_WriteLogEntry(vyfe::msg::kWritingObject, VyLogSafeName(pcObjectName).c_str(),
                       static_cast<unsigned>(object->flags), path);
    // The object's fields are passed on as they are; StoreObject strips the KeepTime bit from the
    // flags.
    const VyResult result = StoreObject(pcObjectName, object->data, object->storedSize, object->flags,
                                        object->decodedSize, object->checksum, keepTime);
    VyFE_ReleaseStoredObject(object);
    return result;
}

VyResult VyArchive::ReformatFile(VyArchiveDataHeader* entry, unsigned short format, const char* oldPassword,
                                 const char* newPassword) {
    const uint32_t index = IndexOf(entry);
    // An entry that is not in this table is refused without a log entry.
    if (index == VyArchiveNoEntry) return VyResultError;
    VYFE_FAIL_IF(entry->IsDirectory(), VyResultError,
                 "FEHLER: Das angegebene Objekt ist ein Ordner.\t\t\tVyArchive.ReformatFile");
    VyFE_WriteLogEntry("INFO: Ändere Dateiformatierung von [%u] auf [%u].\t\t\tVyArchive.Open",
                       static_cast<unsigned>(entry->flags), static_cast<unsigned>(format));
    void* content = nullptr;
    // GetFileData hands back decoded content that must be freed; null means it could not be read.
    const unsigned size = GetFileData(entry, &content, oldPassword, false);
    if (content == nullptr) return VyResultError;

    StoredContent stored;
    // When no coder pays off, stored keeps pointing into content, so content is freed only after
    // the rewrite has used the bytes.
    stored.Code(content, size, static_cast<unsigned short>(format & ~VyFormatKeepTime));
    // The result is encrypted only when a new password is non-empty and the coded flags still ask
    // for encryption.
    const bool encrypt = newPassword != nullptr && newPassword[0] != '\0' && (stored.Flags() & VyFormatEncrypted);
    if (encrypt && !stored.Encrypt(newPassword)) {
        std::free(content);
        return VyResultError;
    }

    // The snapshot is taken only after all coding has succeeded, right before the table changes.
    VyArchiveTableSnapshot before(*this);
    // decodedSize and checksum stay as they are, because the content itself does not change.
    entries[index].flags = stored.Flags();
    entries[index].storedSize = stored.Size();
    const VyResult result = StoreWithoutBatch(index, stored.Bytes());
    std::free(content);
    // After a failed rewrite the entry's old flags and stored size come back.
    if (result != VyResultOk) before.Restore(*this);
    return result;
}

void VyArchive::SetWriteTime(VyArchiveDataHeader* entry, VyFileDate date) {
    // This changes the in-memory entry only; an entry not in the table is ignored.
    if (IndexOf(entry) != VyArchiveNoEntry) entry->writeTime = date;
}

uint16_t VyArchive::GetAttributes(const VyArchiveDataHeader* entry) const {
    // An entry not in the table reads as no attributes.
    if (IndexOf(entry) == VyArchiveNoEntry) return 0;
    return DecodeAttributes(*entry);
}

VyResult VyArchive::SetAttributes(VyArchiveDataHeader* entry, uint16_t mode) {
    if (IndexOf(entry) == VyArchiveNoEntry) return VyResultError;
    // A mode of 0 is never checked against the entry; any other mode must fit it.
    VYFE_FAIL_IF(mode != 0 && !AttributesFit(*entry, mode), VyResultError,
                 "FEHLER: Die Attribute [%u] passen nicht zum Eintrag '%s'.\t\t\tVyArchive.SetAttributes",
                 static_cast<unsigned>(mode), entry->name ? VyLogSafeName(entry->name).c_str() : "");
    EncodeAttributes(entry, mode);
    return VyResultOk;
}
