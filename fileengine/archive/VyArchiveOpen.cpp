// Creating an empty archive, opening an archive (every check of the header,
// the table, the names and the tree) and the simple accessors.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyFileUtils.h>
#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/archive/VyArchiveFormat.h"
#include "fileengine/archive/VyArchiveValidation.h"
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogMessages.h"
#include "fileengine/util/VyLogSafeName.h"
#include "fileengine/util/VyText.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vyfe::archive;

namespace {

// Writes a new empty archive under a private name beside the final target
// and then gives it the archive's name: with `replace` over whatever is
// there, otherwise only if the name is still free (another program that
// created the archive first wins and VyResultAlready is returned). Nobody
// ever sees a half-written archive, and nothing planted under a work-file
// name is opened or followed.
VyResult PublishEmptyArchive(const char* name, bool replace) {
    // The work file is created beside the resolved target, so the rename or link at the end stays
    // inside one directory and lands on the file rather than on a link to it.
    const std::string target = VyPlatform::ResolveLinks(name);
    std::string temporary;
    VyFileHandle out = VyPlatform::CreateUniqueFile(target.c_str(), ".tmp", 0666, &temporary);
    VYFE_FAIL_IF(out == nullptr, VyResultError, vyfe::msg::kArchiveNotCreated);
    uint8_t image[kNewArchiveSize];
    BuildNewArchiveImage(image);
    // Each step runs only after the previous one succeeded, except the close, which always runs so
    // the handle is released even after a short write.
    const bool written = VyPlatform::WriteStream(out, image, sizeof image) == sizeof image;
    const bool synced = written && VyPlatform::SyncStream(out);
    const bool closed = VyPlatform::CloseStream(out);
    bool existed = false;
    // With `replace` the rename puts the new image over any existing file; otherwise the link
    // fails when the name is taken and reports that through `existed`.
    const bool published = written && synced && closed &&
                           (replace ? VyPlatform::RenameFile(temporary.c_str(), target.c_str())
                                    : VyPlatform::LinkWithoutReplacing(temporary.c_str(), target.c_str(), &existed));
    // On any failure the work file is removed. Only the no-replace path can set `existed`, so
    // VyResultAlready means another creator published first and every other failure is an error.
    if (!published) {
        VyPlatform::DeleteFile(temporary.c_str());
        if (existed) return VyResultAlready;
        VYFE_FAIL(VyResultError, vyfe::msg::kArchiveNotCreated);
    }
    // The new directory entry is synced as well, so the published name is on disk before the call
    // reports success.
    VyPlatform::SyncParentDirectory(target.c_str());
    VyFE_WriteLogEntry("INFO: Das neue Archiv '%s' wurde erzeugt.\t\t\tVyFile.VyFE_CreateVYA",
                       VyLogSafeName(name).c_str());
    return VyResultOk;
}

}  // namespace

VyResult VyFE_CreateVYA(const char* pcVYAFileName) {
    VYFE_FAIL_IF(pcVYAFileName == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pcVYAFileName' zeigt auf Null.\t\t\tVyFile.VyCreateVYA");
    // The existence check and the later publish are separate steps. A file that appears in between
    // is not overwritten, because `exists` was false and the link refuses an existing name.
    const bool exists = VyPlatform::PathExists(pcVYAFileName);
    if (exists) {
        const VyMessageBoxAnswer answer =
            VyFE_MessageBox("Archiv existiert bereits.\nÜberschreiben?", "Vyndrel-Engine", VyMessageBoxYesNo);
        // Any answer other than yes leaves the existing file untouched and reports
        // VyResultAlready.
        if (answer != VyMessageBoxAnswerYes) return VyResultAlready;
    }
    return PublishEmptyArchive(pcVYAFileName, exists);
}

bool VyArchive::IsEmpty() const {
    // No table, a zero file count, or a single placeholder entry all count as empty.
    if (entries == nullptr || header.fileCount == 0) return true;
    return header.fileCount == 1 && entries[0].IsPlaceholder();
}

void VyArchive::ReleaseTable() {
    if (entries != nullptr) {
        // The count is taken while the table still exists, so every entry's name is freed before
        // the table itself. Capacity zero makes the next EnsureCapacity allocate afresh.
        const uint32_t count = EntryCount();
        for (uint32_t i = 0; i < count; ++i) std::free(entries[i].name);
        std::free(entries);
    }
    entries = nullptr;
    capacity = 0;
    listValid = false;
}

VyResult VyArchive::Open(const char* pcVYAName) {
    // A null or empty name goes to the char* overload, which logs the error and fails.
    if (pcVYAName == nullptr || *pcVYAName == '\0') return Open(static_cast<char*>(nullptr));
    char copy[256];
    // The char* overload rewrites its argument in place, so a const string is first copied into a
    // 256-byte buffer after the length check.
    VYFE_FAIL_IF(std::strlen(pcVYAName) > 255, VyResultError, vyfe::msg::kArchiveNameTooLong,
                 VyLogSafeName(pcVYAName).c_str());
    std::strcpy(copy, pcVYAName);
    return Open(copy);
}

namespace {

// Makes sure the directory that will hold the archive exists.
void EnsureArchiveDirectory(const char* archivePath) {
    char directory[256];
    std::strcpy(directory, archivePath);
    // Nothing is created when VyFE_RemoveName leaves no directory part.
    if (VyFE_RemoveName(directory) == nullptr) return;
    const size_t length = std::strlen(directory);
    // Example: "data\\" becomes "data". The length test keeps a lone "\\".
    if (length > 1) directory[length - 1] = '\0';  // without the trailing backslash
    if (!VyPlatform::IsDirectory(directory)) VyFE_DirExists(directory, true);
}

// A short read counts as failure; callers never see a partly filled buffer as success.
bool ReadExactly(VyFileHandle in, void* out, size_t count) { return VyPlatform::ReadStream(in, out, count) == count; }

}  // namespace

VyResult VyArchive::Open(char* pcVYAName) {
    VYFE_FAIL_IF(pcVYAName == nullptr || *pcVYAName == '\0', VyResultError,
                 "FEHLER: Der Pointer 'pcVYAName' weist auf Null.\t\t\tVyArchive.Open");
    VyFE_WriteLogEntry("INFO: Das Archiv '%s' wird geöffnet.\t\t\tVyArchive.Open", VyLogSafeName(pcVYAName).c_str());
    // Reopening an object closes the archive and batch handles and frees the table first, so
    // nothing leaks into the new archive.
    if (entries != nullptr || file != nullptr) {
        // reopening replaces whatever was open; pending changes are dropped
        ReleaseTable();
        if (file != nullptr) VyPlatform::CloseStream(file);
        file = nullptr;
        if (batchFile != nullptr) VyPlatform::CloseStream(batchFile);
    }
    UnlockWriting();
    batchFile = nullptr;
    batchUnbacked = false;
    listValid = false;

    VyFE_ValidePathSyntax(pcVYAName);
    VYFE_FAIL_IF(std::strlen(pcVYAName) > 255, VyResultError, vyfe::msg::kArchiveNameTooLong,
                 VyLogSafeName(pcVYAName).c_str());
    std::strcpy(path, pcVYAName);
    const size_t length = std::strlen(path);
    // Example: "game.vyar\\" becomes "game.vyar". A single "\\" is left as it is.
    if (length > 1 && path[length - 1] == '\\') path[length - 1] = '\0';

    EnsureArchiveDirectory(path);
    // two programs may create a missing archive at once: the first one wins
    VYFE_FAIL_IF(!VyPlatform::PathExists(path) && PublishEmptyArchive(path, false) == VyResultError, VyResultError,
                 vyfe::msg::kArchiveFileNotCreated, path);
    return OpenArchiveFile();
}

VyResult VyArchive::OpenArchiveFile() {
    file = VyPlatform::OpenStream(path, VyPlatform::OpenMode::Read);
    VYFE_FAIL_IF(file == nullptr, VyResultError,
                 "FEHLER: Die Datei '%s' kann nicht geöffnet werden.\t\t\tVyArchive.Open", path);
    VyPlatform::SeekStreamToEnd(file);
    // The length is measured by seeking to the end and reading the position; the stream is then
    // rewound for the header read.
    uint64_t length = VyPlatform::TellStream(file);
    VyPlatform::SeekStream(file, 0);
    if (length == 0) return ReplaceEmptyFile();
    // Sizes and offsets are 32-bit, so a file longer than 0xFFFFFFFF bytes cannot be described and
    // is rejected.
    if (length > 0xFFFFFFFFull) {
        VyFE_WriteLogEntry(vyfe::msg::kNoArchiveFile);
        VyPlatform::CloseStream(file);
        file = nullptr;
        return VyResultError;
    }
    fileSize = static_cast<uint32_t>(length);

    const VyResult result = ReadTableAndNames();
    // A failed read leaves the object closed, with no table and no handle.
    if (result != VyResultOk) {
        ReleaseTable();
        VyPlatform::CloseStream(file);
        file = nullptr;
        return result;
    }
    // The disk identity is recorded only after the table was read in full.
    RememberDiskIdentity();
    return VyResultOk;
}

// An empty file becomes a new empty archive, under the writer lock and only
// while it is still empty: another program may just have written it.
VyResult VyArchive::ReplaceEmptyFile() {
    // The read handle is closed before the lock is taken; the lock's own handle is what gets
    // inspected.
    VyPlatform::CloseStream(file);
    file = nullptr;
    VyFileHandle locked = nullptr;
    if (AcquireLock(kChangeLockWaitMs, &locked) != VyResultOk) return VyResultError;
    VyPlatform::FileIdentity identity;
    // The size is checked on the locked handle. If another program has filled the file in the
    // meantime, nothing is written and the reopen reads its content.
    const bool stillEmpty = VyPlatform::IdentifyStream(locked, &identity) && identity.size == 0;
    const VyResult made = stillEmpty ? PublishEmptyArchive(path, true) : VyResultOk;
    VyPlatform::CloseStream(locked);
    VYFE_FAIL_IF(made != VyResultOk, VyResultError, vyfe::msg::kArchiveFileNotCreated, path);
    return OpenArchiveFile();
}

VyResult VyArchive::ReadTableAndNames() {
    uint8_t headerBytes[VyArchiveHeaderSize];
    VYFE_FAIL_IF(!ReadExactly(file, headerBytes, sizeof headerBytes), VyResultError, vyfe::msg::kHeaderNotRead);
    DecodeHeader(headerBytes, &header);
    VYFE_FAIL_IF(!HasValidMagic(header), VyResultError, vyfe::msg::kNoArchiveFile);
    VYFE_FAIL_IF(header.tableSize == 0, VyResultError, vyfe::msg::kArchiveUnknownError);
    // never trust the header with an allocation larger than the file
    VYFE_FAIL_IF(header.tableSize > fileSize - VyArchiveHeaderSize, VyResultError, vyfe::msg::kHeaderNotRead);
    VYFE_FAIL_IF(header.tableSize % VyArchiveEntrySize != 0, VyResultError, vyfe::msg::kArchiveDamaged, path,
                 "Tabellengröße kein Vielfaches von 58");
    std::vector<uint8_t> table(header.tableSize);
    VYFE_FAIL_IF(!ReadExactly(file, table.data(), table.size()), VyResultError, vyfe::msg::kHeaderNotRead);
    // Example: a 116-byte table holds 2 entries.
    const uint32_t count = header.tableSize / VyArchiveEntrySize;
    VYFE_FAIL_IF(!EnsureCapacity(count), VyResultError, vyfe::msg::kArchiveUnknownError);
    std::vector<uint32_t> nameLengths(count);
    // The sum is 64-bit, so adding up many 32-bit name lengths cannot overflow.
    uint64_t namesTotal = 0;
    for (uint32_t i = 0; i < count; ++i) {
        DecodeEntry(table.data() + static_cast<size_t>(i) * VyArchiveEntrySize, &entries[i], &nameLengths[i]);
        namesTotal += nameLengths[i];
    }

    // Names are stored back to back after the table, in entry order and without separators.
    // Example: the new-archive image has 83 - 14 - 58 = 11 bytes, exactly the placeholder name.
    const uint64_t namesAvailable = fileSize - VyArchiveHeaderSize - header.tableSize;
    std::vector<char> names;
    VYFE_FAIL_IF(namesTotal > namesAvailable, VyResultError, vyfe::msg::kNamesNotRead);
    names.resize(namesTotal);
    VYFE_FAIL_IF(namesTotal != 0 && !ReadExactly(file, names.data(), names.size()), VyResultError,
                 vyfe::msg::kNamesNotRead);
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // An entry with length zero takes no bytes from the name block and keeps a null name.
        if (nameLengths[i] == 0) continue;
        char* name = VyCopyText(names.data() + at, nameLengths[i]);
        // Names assigned before a failure stay in the table and are freed when the caller releases
        // it.
        VYFE_FAIL_IF(name == nullptr, VyResultError, vyfe::msg::kNamesNotRead);
        entries[i].name = name;
        at += nameLengths[i];
    }

    // ValidateTable returns null when the table is sound, otherwise a reason that is logged with
    // the path.
    if (const char* reason = ValidateTable(entries, count, fileSize, header.fileCount))
        VYFE_FAIL(VyResultError, vyfe::msg::kArchiveDamaged, path, reason);
    return VyResultOk;
}
