#include "ObjectReader.h"

#include "FileIo.h"
#include "MessageBoxHandler.h"
#include "PasswordSource.h"
#include "ToolErrors.h"

#include <VyFileEngine/VyResult.h>

namespace vyarc {

void LibraryFree::operator()(void* block) const { _VyFE_Free(block); }

namespace {

std::string DamagedMessage(const EntryInfo& entry, bool encrypted) {
    if (encrypted) return entry.path + ": damaged, or the password is wrong (checksum mismatch)";
    return entry.path + ": damaged (checksum mismatch)";
}

}  // namespace

ObjectContent ReadObject(ArchiveSession& session, const EntryInfo& entry, PasswordSource& passwords,
                         MessageBoxGuard& messageBoxes) {
    if (entry.directory) throw CommandFailure(entry.path + ": is a directory");
    CheckObjectSize(entry.path, entry.decodedSize);
    CheckObjectSize(entry.path, entry.storedSize);
    ObjectContent content;
    if (entry.decodedSize == 0) {
        // no coder turns stored bytes into nothing: such an entry is damaged
        if (entry.storedSize != 0) throw CommandFailure(DamagedMessage(entry, false));
        return content;
    }

    bool encrypted = (entry.flags & VyFormatEncrypted) != 0;
    const char* password = nullptr;
    if (encrypted) password = passwords.ForReading(entry.path + " (encrypted)").c_str();

    messageBoxes.TakeAlarms();
    void* block = nullptr;
    unsigned size = session.Archive().GetFileData(session.EntryAt(entry.index), &block, password, true);
    content.block.reset(block);
    content.size = size;
    bool checksumAlarm = messageBoxes.TakeDamageAlarm();
    if (block == nullptr || size != entry.decodedSize || checksumAlarm) {
        content.block.reset();
        throw CommandFailure(DamagedMessage(entry, encrypted));
    }
    return content;
}

}  // namespace vyarc
