// Opening an archive object for reading as a VyFile: plain objects are read
// in place through the archive's own file handle, coded or encrypted ones are
// decoded into memory.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyFile.h>

#include "fileengine/util/VyFailIf.h"

#include <cstdlib>

VyResult VyArchive::OpenFile(const char* name, VyFile* target, const char* password) {
    VYFE_FAIL_IF(batchFile != nullptr, VyResultError,
                 "FEHLER: Während eines Batchspeichvorganges kann keine Datei im Archiv geöffnet werden "
                 "werden.\t\t\tVyArchive.OpenFile");
    VYFE_FAIL_IF(name == nullptr, VyResultError, "FEHLER: Der Objektname ist nicht definiert.\t\t\tVyArchive.OpenFile");
    VYFE_FAIL_IF(target == nullptr, VyResultError,
                 "FEHLER: Die Zieldatei ist nicht definiert.\t\t\tVyArchive.OpenFile");
    VYFE_FAIL_IF(entries == nullptr, VyResultError,
                 "FEHLER: Es wird versucht in einem nicht geöffnetem Archiv zu lesen.\t\t\tVyArchive.OpenFile");
    VyArchiveDataHeader* entry = *name != '\0' ? FindFile(name, true) : nullptr;
    VYFE_FAIL_IF(entry == nullptr, VyResultError,
                 "FEHLER: Datei konnte im Archiv nicht gefunden werden.\t\t\tVyArchive.OpenFile");
    VYFE_FAIL_IF(entry->IsDirectory(), VyResultError,
                 "FEHLER: Es wurde ein Ordner mit dem Namen '%s' gefunden.\t\t\tVyArchive.OpenFile", entry->name);
    std::free(target->m_name);
    target->m_name = nullptr;
    const bool readWrite = (target->m_mode & VyFileModeReadWrite) != 0;

    if (entry->flags & 0x0F) {
        void* content = nullptr;
        const unsigned length = GetFileData(entry, &content, password, false);
        target->m_data = content;
        target->m_size = length;
        target->m_cursor = readWrite ? length : 0;
        target->m_start = 0;
        // the decoded block belongs to the file and is released at its close
        target->m_mode = (target->m_mode & ~VyFileModeDisk) | VyFileModeMemory | VyFileModeCopy | VyFileModeArchive;
        return VyResultOk;
    }
    target->m_size = entry->storedSize;
    target->m_start = entry->offset;
    target->m_cursor = readWrite ? entry->offset + entry->storedSize : entry->offset;
    target->m_data = file;
    return VyResultOk;
}
