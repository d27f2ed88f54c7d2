// Rewriting an archive, batch saving and closing. The archive file is never
// changed in place: a complete new archive is written to a fresh
// "<archive>.tmp.<unique>" file, made durable, and renamed over the old file
// in one atomic step, so the file on disk is at every instant either the old
// or the new complete archive. The rewrite runs under the writer lock and
// only replaces the file its table was read from.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/archive/VyArchiveFormat.h"
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vyfe::archive;

namespace {

constexpr uint32_t kTransferBufferSize = 1048576;

bool WriteAll(VyFileHandle out, const void* data, size_t count) {
    return count == 0 || VyPlatform::WriteStream(out, data, count) == count;
}

}  // namespace

bool VyArchive::ReadStoredBytes(uint32_t position, uint32_t count, uint8_t* out) {
    if (count == 0) return true;
    if (position < fileSize) {
        if (file == nullptr || static_cast<uint64_t>(position) + count > fileSize) return false;
        return VyPlatform::SeekStream(file, position) && VyPlatform::ReadStream(file, out, count) == count;
    }
    // positioned reads leave the batch file where the next append goes
    if (batchFile == nullptr) return false;
    return VyPlatform::ReadStreamAt(batchFile, position - fileSize, out, count) == count;
}

// The batch file is written and read only at explicit positions and its
// length is kept here, so an append costs one write and no status query.
// A failed append leaves batchSize unchanged: the next one overwrites the
// partial bytes.
bool VyArchive::AppendToBatch(const void* data, uint32_t size, uint32_t* position) {
    if (batchFile == nullptr) return false;
    const uint64_t end = static_cast<uint64_t>(fileSize) + batchSize;
    if (end + size > 0xFFFFFFFFull) return false;  // positions are 32-bit
    if (size != 0 && VyPlatform::WriteStreamAt(batchFile, batchSize, data, size) != size) return false;
    batchSize += size;
    *position = static_cast<uint32_t>(end);
    return true;
}

namespace {

// Header, table and names of the new archive, each entry at its new position.
bool WriteDirectory(VyFileHandle out, const VyArchiveHeader& header, const VyArchiveDataHeader* entries, uint32_t count,
                    const std::vector<uint32_t>& nameLengths, const std::vector<uint32_t>& newOffsets) {
    std::vector<uint8_t> block(VyArchiveHeaderSize + static_cast<size_t>(header.tableSize));
    VyArchiveHeader written = header;
    std::memcpy(written.magic, kMagic, sizeof kMagic);
    EncodeHeader(written, block.data());
    for (uint32_t i = 0; i < count; ++i) {
        VyArchiveDataHeader onDisk = entries[i];
        onDisk.offset = newOffsets[i];
        EncodeEntry(onDisk, nameLengths[i],
                    block.data() + VyArchiveHeaderSize + static_cast<size_t>(i) * VyArchiveEntrySize);
    }
    bool ok = WriteAll(out, block.data(), block.size());
    for (uint32_t i = 0; ok && i < count; ++i) ok = WriteAll(out, entries[i].name, nameLengths[i]);
    return ok;
}

// Closes the handle unless it is the one the archive keeps its lock on.
void ReleaseUnlessKept(VyFileHandle handle, VyFileHandle kept) {
    if (handle != nullptr && handle != kept) VyPlatform::CloseStream(handle);
}

}  // namespace

VyResult VyArchive::RewriteArchive(const VyInsertFileToArchive* insert) {
    VyFE_WriteLogEntry("INFO: Schreibe Archiv '%s' neu ...\t\t\tVyArchive.RewriteArchive", path);
    if (entries == nullptr) return VyResultError;
    VyFileHandle locked = nullptr;
    const VyResult lockResult = LockForRewrite(&locked);
    if (lockResult != VyResultOk) return lockResult;
    OptimizeTree();

    const uint32_t count = EntryCount();
    std::vector<uint32_t> nameLengths(count);
    uint64_t position = VyArchiveHeaderSize + static_cast<uint64_t>(header.tableSize);
    for (uint32_t i = 0; i < count; ++i) {
        nameLengths[i] = entries[i].name != nullptr ? static_cast<uint32_t>(std::strlen(entries[i].name)) : 0;
        position += nameLengths[i];
    }
    // new data positions; the old ones stay in the table until the new file is in place
    std::vector<uint32_t> newOffsets(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].IsDirectory()) {
            newOffsets[i] = entries[i].offset;
            continue;
        }
        newOffsets[i] = static_cast<uint32_t>(position);
        position += entries[i].storedSize;
    }
    if (position > 0xFFFFFFFFull) {
        VyFE_WriteLogEntry(vyfe::msg::kWriteFailedInRewrite);
        ReleaseUnlessKept(locked, lockFile);
        return VyResultError;
    }

    // The new archive is made beside the file the name finally leads to, so
    // a symbolic link named like the archive stays a link to the new content.
    // It starts private and gets the old file's access rights when complete.
    const std::string target = VyPlatform::ResolveLinks(path);
    std::string temporary;
    VyFileHandle out = VyPlatform::CreateUniqueFile(target.c_str(), ".tmp", 0600, &temporary);
    if (out == nullptr) {
        VyFE_WriteLogEntry("FEHLER: Die temporäre Datei '%s' kann nicht erstellt werden.\t\t\tVyArchive.RewriteArchive",
                           (target + ".tmp").c_str());
        ReleaseUnlessKept(locked, lockFile);
        return VyResultError;
    }
    // a kept lock moves to the new file before the old one is let go
    const bool keepLock = lockFile != nullptr;
    bool ok = !keepLock || VyPlatform::TryLockStream(out) == VyPlatform::LockResult::Held;
    ok = ok && WriteDirectory(out, header, entries, count, nameLengths, newOffsets);

    std::vector<uint8_t> transfer;
    for (uint32_t i = 0; ok && i < count; ++i) {
        const VyArchiveDataHeader& e = entries[i];
        if (e.IsDirectory() || e.storedSize == 0) continue;
        if (insert != nullptr && insert->name == e.name) {
            ok = WriteAll(out, insert->data, e.storedSize);
            continue;
        }
        if (transfer.empty()) transfer.resize(kTransferBufferSize);
        for (uint32_t done = 0; ok && done < e.storedSize;) {
            const uint32_t piece =
                e.storedSize - done < kTransferBufferSize ? e.storedSize - done : kTransferBufferSize;
            ok = ReadStoredBytes(e.offset + done, piece, transfer.data()) && WriteAll(out, transfer.data(), piece);
            done += piece;
        }
        if (!ok)
            VyFE_WriteLogEntry("FEHLER: Die Daten von '%s' konnten nicht kopiert werden.\t\t\tVyArchive.RewriteArchive",
                               e.name ? e.name : "");
    }
    // the new archive must be complete on disk, with the old one's access
    // rights, before it replaces the old one
    ok = ok && VyPlatform::CopyAccess(locked, out) && VyPlatform::SyncStream(out);
    if (!keepLock) ok = VyPlatform::CloseStream(out) && ok;
    // a failed rewrite leaves the old archive as it was and no work file
    auto abandon = [&]() {
        if (keepLock) VyPlatform::CloseStream(out);
        VyPlatform::DeleteFile(temporary.c_str());
        ReleaseUnlessKept(locked, lockFile);
        return VyResultError;
    };
    VYFE_FAIL_IF(!ok, abandon(), vyfe::msg::kWriteFailedInRewrite);
    VYFE_FAIL_IF(!VyPlatform::RenameFile(temporary.c_str(), target.c_str()), abandon(),
                 "FEHLER: Die Datei '%s' kann nicht ersetzt werden.\t\t\tVyArchive.RewriteArchive", path);
    VyPlatform::SyncParentDirectory(target.c_str());

    if (batchFile != nullptr) VyPlatform::CloseStream(batchFile);
    batchFile = nullptr;
    batchUnbacked = false;
    ReleaseTable();
    // the old file's lock goes only now, when waiters find the new archive
    VyPlatform::CloseStream(locked);
    lockFile = nullptr;
    char reopen[256];
    std::strcpy(reopen, path);
    const VyResult reopened = Open(reopen);
    if (keepLock) lockFile = out;
    return reopened;
}

void VyArchive::BeginBatchSave() {
    VyFE_WriteLogEntry("INFO: Beginne Stapelspeichervorgang in '%s'.\t\t\tVyArchive.BeginBatchSave", path);
    // a batch that is already running keeps its file and the objects in it
    if (batchFile != nullptr) return;
    // a private file whose name is removed at once: it vanishes when closed
    const std::string target = VyPlatform::ResolveLinks(path);
    std::string name;
    batchFile = VyPlatform::CreateUniqueFile(target.c_str(), ".tmp.ba", 0600, &name);
    if (batchFile != nullptr) VyPlatform::DeleteFile(name.c_str());
    batchSize = 0;
    // without a batch file every write is stored at once; the end of the
    // batch still writes what changed only in memory (renames, times)
    batchUnbacked = batchFile == nullptr;
    if (batchUnbacked)
        VyFE_WriteLogEntry("FEHLER: Die temporäre Datei '%s' kann nicht erstellt werden.\t\t\tVyArchive.BeginBatchSave",
                           (target + ".tmp.ba").c_str());
}

VyResult VyArchive::FinishBatchSave() {
    VyFE_WriteLogEntry("INFO: Beende Stapelspeichervorgang in '%s'.\t\t\tVyArchive.FinishBatchSave", path);
    if (batchFile == nullptr && !batchUnbacked) return VyResultOk;
    return RewriteArchive(nullptr);
}

VyResult VyArchive::Close() {
    VyFE_WriteLogEntry("INFO: Das Archiv '%s' wird geschlossen.\t\t\tVyArchive.Close", path);
    VyResult result = VyResultOk;
    if (batchFile != nullptr || batchUnbacked) {
        VyFE_WriteLogEntry("WARNUNG: Batchvorgang wurde nicht abgeschlossen.\t\t\tVyArchive.Close");
        result = RewriteArchive(nullptr);
    }
    ReleaseTable();
    if (file != nullptr) VyPlatform::CloseStream(file);
    file = nullptr;
    if (batchFile != nullptr) VyPlatform::CloseStream(batchFile);
    batchFile = nullptr;
    batchUnbacked = false;
    UnlockWriting();
    return result;
}
