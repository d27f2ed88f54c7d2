// Reading an object's content: from the archive file or the batch file,
// decrypted, decoded and, on request, checked against its checksum.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyHash.h>
#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/archive/VyArchiveTableSnapshot.h"
#include "fileengine/archive/VyStoredContent.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogSafeName.h"

#include <cstdlib>

using namespace vyfe::archive;

namespace {

void ReportDamagedObject(const char* name) {
    // A null name is logged as an empty string; the user additionally gets a message box.
    VyFE_WriteLogEntry("FEHLER: Die Datei '%s' ist beschädigt worden!\t\t\tVyArchive.GetFileData", name ? name : "");
    VyFE_MessageBox("Die Datei ist beschädigt worden!", "Katastrophe", VyMessageBoxOk);
}

// The first checks of the readers that start from a name: a name is given
// and the archive's table has been read.
bool NameAndTableGiven(const char* name, bool tableRead) {
    VYFE_FAIL_IF(name == nullptr, false, "FEHLER: Der Objektname ist nicht definiert.\t\t\tVyArchive.GetFileData");
    VYFE_FAIL_IF(!tableRead, false,
                 "FEHLER: Es wird versucht in einem nicht geöffnetem Archiv zu lesen.\t\t\tVyArchive.GetFileData");
    return true;
}

// A directory has no content to hand out.
bool NotADirectory(const VyArchiveDataHeader& entry) {
    VYFE_FAIL_IF(entry.IsDirectory(), false,
                 "FEHLER: Die angegebene Datei scheint ein Ordner zu sein.\t\t\tVyArchive.GetFileData");
    return true;
}

// An encrypted object is read only with a password.
bool PasswordIfEncrypted(const VyArchiveDataHeader& entry, const char* password) {
    VYFE_FAIL_IF(
        (entry.flags & VyFormatEncrypted) && password == nullptr, false,
        "FEHLER: Eine verschlüsselte Datei kann nicht ohne Passwort gelesen werden.\t\t\tVyArchive.GetFileData");
    return true;
}

bool Readable(const VyArchiveDataHeader& entry, const char* password) {
    // The directory check runs first, so a directory is reported as such even when a password is
    // missing.
    return NotADirectory(entry) && PasswordIfEncrypted(entry, password);
}

}  // namespace

unsigned VyArchive::GetFileData(VyArchiveDataHeader* entry, void** out, const char* password, bool verify) {
    // Without an output pointer the call returns 0 without logging. Otherwise *out is cleared
    // first, so every failure below leaves it null.
    if (out == nullptr) return 0;
    *out = nullptr;
    // IndexOf rejects a pointer that is not an element of this archive's table.
    VYFE_FAIL_IF(entry == nullptr || IndexOf(entry) == VyArchiveNoEntry, 0,
                 "FEHLER: Es wurde nicht angegeben, welche Datei gesucht werden soll.\t\t\tVyArchive.GetFileData");
    VYFE_FAIL_IF(file == nullptr, 0,
                 "FEHLER: Das Archiv ist nicht geöffnet. '%s' kann nicht geladen werden.\t\t\tVyArchive.GetFileData",
                 entry->name ? entry->name : "");
    if (!Readable(*entry, password)) return 0;
    VyFE_WriteLogEntry("INFO: Daten von '%s' werden geladen.\t\t\tVyArchive.GetFileData",
                       entry->name ? entry->name : "");
    // An empty object has no content to hand out. Stored bytes that decode to
    // nothing are impossible (no coder codes empty content), so they mean damage.
    if (entry->decodedSize == 0) {
        if (entry->storedSize != 0) ReportDamagedObject(entry->name);
        return 0;
    }

    // At least one byte is requested so a zero storedSize still gets a distinct block.
    auto* stored = static_cast<uint8_t*>(std::malloc(entry->storedSize != 0 ? entry->storedSize : 1));
    VYFE_FAIL_IF(stored == nullptr, 0,
                 "FEHLER: Es konnte kein Speicher der Größe '%d' reserviert werden.\t\t\tVyArchive.GetFileData",
                 static_cast<int>(entry->storedSize));
    // An offset past the archive file is allowed only during a batch, when the content can come
    // from the batch file.
    if (entry->offset >= fileSize && batchFile == nullptr) {
        VyFE_WriteLogEntry("FEHLER: Das Objekt '%s' hat einen falschen Datenoffset.\t\t\tVyArchive.GetFileData",
                           entry->name ? entry->name : "");
        std::free(stored);
        return 0;
    }
    if (!ReadStoredBytes(entry->offset, entry->storedSize, stored)) {
        std::free(stored);
        ReportDamagedObject(entry->name);
        return 0;
    }
    uint8_t* decoded = DecodeStoredBytes(stored, entry->storedSize, entry->decodedSize, entry->flags, password);
    if (decoded == nullptr) {
        ReportDamagedObject(entry->name);
        return 0;
    }
    *out = decoded;
    // A checksum mismatch only warns the user; the decoded content is still handed out.
    if (verify && VyFE_CreateHash64(decoded, static_cast<int>(entry->decodedSize)) != entry->checksum)
        VyFE_MessageBox("Die Datei ist beschädigt worden!", "Katastrophe", VyMessageBoxOk);
    // The result is the decoded length, which equals the size of the block in *out.
    return entry->decodedSize;
}

unsigned VyArchive::GetFileData(const char* name, void** out, const char* password, bool verify) {
    if (out == nullptr) return 0;
    *out = nullptr;
    // This overload looks the object up by name and then hands it to the entry overload, which
    // repeats the readability checks.
    if (!NameAndTableGiven(name, entries != nullptr)) return 0;
    VyArchiveDataHeader* entry = *name != '\0' ? FindFile(name, true) : nullptr;
    VYFE_FAIL_IF(entry == nullptr, 0,
                 "FEHLER: Die Datei '%s' konnte im Archiv nicht gefunden werden.\t\t\tVyArchive.GetFileData",
                 VyLogSafeName(name).c_str());
    if (!Readable(*entry, password)) return 0;
    return GetFileData(entry, out, password, verify);
}

void* VyArchive::GetFileData(const char* name, unsigned size, const char* password, bool verify) {
    if (!NameAndTableGiven(name, entries != nullptr)) return nullptr;
    if (*name == '\0') return nullptr;
    const bool inBatch = batchFile != nullptr;
    // The snapshot is taken before the lookup, so each failure path below can put the table back
    // exactly as it was.
    VyArchiveTableSnapshot before(*this);
    auto undo = [&]() { before.Restore(*this); };
    VyArchiveDataHeader* entry = FindFile(name, false);
    if (entry == nullptr) return nullptr;
    if (!NotADirectory(*entry)) return nullptr;
    // An object with no stored content and a requested size gets a zeroed block of that size.
    // Example: size 16 stores 16 zero bytes with storedSize = decodedSize = 16 and their 64-bit
    // hash as checksum.
    if (entry->storedSize == 0 && size != 0) {
        void* zeros = std::calloc(size, 1);
        if (zeros == nullptr) {
            undo();
            return nullptr;
        }
        const uint32_t index = IndexOf(entry);
        bool stored = false;
        uint32_t position = entries[index].offset;
        // During a batch the zeros are appended to the batch file, and `position` receives where
        // they landed. Outside a batch, `position` keeps the entry's old offset until the rewrite.
        if (inBatch) stored = AppendToBatch(zeros, size, &position);
        if (inBatch && !stored) {
            undo();
            std::free(zeros);
            return nullptr;
        }
        entries[index].offset = position;
        entries[index].storedSize = entries[index].decodedSize = size;
        entries[index].checksum = VyFE_CreateHash64(zeros, static_cast<int>(size));
        // Outside a batch the whole archive is rewritten with the zero block inserted under the
        // entry's name.
        if (!inBatch) {
            const VyInsertFileToArchive insert{entries[index].name, zeros};
            stored = RewriteArchive(&insert) == VyResultOk;
        }
        // Any failure restores the table and releases the block; on success the caller receives
        // the zero block.
        if (!stored) {
            undo();
            std::free(zeros);
            return nullptr;
        }
        return zeros;
    }
    // An object that already has content is read normally; `size` is ignored and a failed read
    // yields null.
    if (!PasswordIfEncrypted(*entry, password)) return nullptr;
    void* content = nullptr;
    GetFileData(entry, &content, password, verify);
    return content;
}

VyResult VyArchive::GetStoredData(VyArchiveDataHeader* entry, VyStoredObject* out) {
    // The output is reset to an empty VyStoredObject first, so every failure leaves it empty.
    if (out == nullptr) return VyResultError;
    *out = VyStoredObject{};
    VYFE_FAIL_IF(entry == nullptr || IndexOf(entry) == VyArchiveNoEntry || entry->IsDirectory() || file == nullptr,
                 VyResultError,
                 "FEHLER: Es wurde nicht angegeben, welche Datei gesucht werden soll.\t\t\tVyArchive.GetStoredData");
    // The offset check is skipped for zero-length content, which reads nothing.
    VYFE_FAIL_IF(entry->offset >= fileSize && batchFile == nullptr && entry->storedSize != 0, VyResultError,
                 "FEHLER: Das Objekt '%s' hat einen falschen Datenoffset.\t\t\tVyArchive.GetStoredData",
                 entry->name ? entry->name : "");
    auto* stored = static_cast<uint8_t*>(std::malloc(entry->storedSize != 0 ? entry->storedSize : 1));
    VYFE_FAIL_IF(stored == nullptr, VyResultError,
                 "FEHLER: Es konnte kein Speicher der Größe '%d' reserviert werden.\t\t\tVyArchive.GetStoredData",
                 static_cast<int>(entry->storedSize));
    if (!ReadStoredBytes(entry->offset, entry->storedSize, stored)) {
        std::free(stored);
        VYFE_FAIL(VyResultError, "FEHLER: Die Datei '%s' ist beschädigt worden!\t\t\tVyArchive.GetStoredData",
                  entry->name ? entry->name : "");
    }
    // The bytes are handed out as stored, neither decrypted nor decoded, together with the flags
    // and checksum needed to interpret them.
    out->data = stored;
    out->storedSize = entry->storedSize;
    out->decodedSize = entry->decodedSize;
    out->flags = entry->flags;
    out->checksum = entry->checksum;
    return VyResultOk;
}
