// The writer lock and the check that the archive on disk is still the one
// whose table this object holds. Writers lock the archive file itself; a
// rewrite replaces that file, so a waiter that finally gets the lock of a
// file that is no longer the archive lets go and locks the new one. Readers
// take no lock: they see the old or the new complete file.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"

#include <cstring>

namespace {

constexpr unsigned kLongestPauseMs = 50;

void Release(VyFileHandle* handle) {
    if (*handle != nullptr) VyPlatform::CloseStream(*handle);
    *handle = nullptr;
}

}  // namespace

VyResult VyArchive::AcquireLock(unsigned waitMilliseconds, VyFileHandle* locked) const {
    const uint64_t start = VyPlatform::MonotonicMilliseconds();
    for (unsigned pause = 1;; pause = pause < kLongestPauseMs ? pause * 2 : kLongestPauseMs) {
        VyFileHandle handle = VyPlatform::OpenStream(path, VyPlatform::OpenMode::Read);
        VYFE_FAIL_IF(handle == nullptr, VyResultError,
                     "FEHLER: Die Datei '%s' kann nicht geöffnet werden.\t\t\tVyArchive.LockForWriting", path);
        const VyPlatform::LockResult result = VyPlatform::TryLockStream(handle);
        if (result == VyPlatform::LockResult::Held) {
            VyPlatform::FileIdentity held, named;
            if (VyPlatform::IdentifyStream(handle, &held) && VyPlatform::IdentifyPath(path, &named) &&
                held.SameFile(named)) {
                *locked = handle;
                return VyResultOk;
            }
            // replaced while we waited: the lock that counts is the new file's
            Release(&handle);
            continue;
        }
        Release(&handle);
        VYFE_FAIL_IF(result == VyPlatform::LockResult::Failed, VyResultError,
                     "FEHLER: Das Archiv '%s' kann nicht gesperrt werden.\t\t\tVyArchive.LockForWriting", path);
        VYFE_FAIL_IF(
            VyPlatform::MonotonicMilliseconds() - start >= waitMilliseconds, VyResultBusy,
            "FEHLER: Das Archiv '%s' wird von einem anderen Programm geschrieben.\t\t\tVyArchive.LockForWriting", path);
        VyPlatform::SleepMilliseconds(pause);
    }
}

void VyArchive::RememberDiskIdentity() {
    VyPlatform::FileIdentity identity;
    diskDevice = diskInode = 0;
    std::memset(diskHeader, 0, sizeof diskHeader);
    if (file == nullptr || !VyPlatform::IdentifyStream(file, &identity)) return;
    diskDevice = identity.device;
    diskInode = identity.inode;
    VyPlatform::ReadStreamAt(file, 0, diskHeader, sizeof diskHeader);
}

bool VyArchive::DiskStillAsRead(VyFileHandle locked) const {
    VyPlatform::FileIdentity held, named;
    if (!VyPlatform::IdentifyStream(locked, &held) || !VyPlatform::IdentifyPath(path, &named)) return false;
    if (!held.SameFile(named) || held.device != diskDevice || held.inode != diskInode) return false;
    if (held.size != fileSize) return false;
    uint8_t headerNow[VyArchiveHeaderSize];
    return VyPlatform::ReadStreamAt(locked, 0, headerNow, sizeof headerNow) == sizeof headerNow &&
           std::memcmp(headerNow, diskHeader, sizeof headerNow) == 0;
}

VyResult VyArchive::LockForWriting(unsigned waitMilliseconds) {
    VYFE_FAIL_IF(entries == nullptr, VyResultError,
                 "FEHLER: Das Archiv wurde nicht geöffnet.\t\t\tVyArchive.LockForWriting");
    if (lockFile != nullptr) return VyResultOk;
    VyFileHandle locked = nullptr;
    const VyResult result = AcquireLock(waitMilliseconds, &locked);
    if (result != VyResultOk) return result;
    if (DiskStillAsRead(locked)) {
        lockFile = locked;
        return VyResultOk;
    }
    if (batchFile != nullptr || batchUnbacked) {
        VyFE_WriteLogEntry(
            "FEHLER: Das Archiv '%s' wurde von einem anderen Programm geändert.\t\t\tVyArchive.LockForWriting", path);
        Release(&locked);
        return VyResultConflict;
    }
    // nobody can replace the file while we hold its lock: read it again
    VyFE_WriteLogEntry(
        "INFO: Das Archiv '%s' wurde von einem anderen Programm geändert und wird neu "
        "gelesen.\t\t\tVyArchive.LockForWriting",
        path);
    char reopen[256];
    std::strcpy(reopen, path);
    if (Open(reopen) != VyResultOk || !DiskStillAsRead(locked)) {
        Release(&locked);
        return VyResultError;
    }
    lockFile = locked;
    return VyResultOk;
}

void VyArchive::UnlockWriting() { Release(&lockFile); }

// The lock a rewrite works under: the one this object keeps, or one taken
// for the rewrite alone. Either way the file must still be the one read.
VyResult VyArchive::LockForRewrite(VyFileHandle* locked) {
    *locked = lockFile;
    if (*locked == nullptr) {
        const VyResult result = AcquireLock(kChangeLockWaitMs, locked);
        if (result != VyResultOk) return result;
    }
    if (DiskStillAsRead(*locked)) return VyResultOk;
    VyFE_WriteLogEntry(
        "FEHLER: Das Archiv '%s' wurde von einem anderen Programm geändert.\t\t\tVyArchive.RewriteArchive", path);
    if (*locked != lockFile) Release(locked);
    return VyResultConflict;
}
