// Archive objects as VyFile: opening an object inside an archive and storing
// it back at close. Archives are not available in this build yet, so every
// archived name is refused.
#include <VyFileEngine/VyFile.h>

#include "fileengine/vfile/VyArchiveHooks.h"

VyResult VyFile::OpenVYAObject(char*, char*, char*) { return VyResultError; }

VyResult VyFile::CloseArchiveObject() {
    m_archive = nullptr;
    return VyResultOk;
}

VyResult VyFile::CloseArchiveObject(char*, unsigned short) {
    m_archive = nullptr;
    return CloseFile();
}

bool VyArchivedObjectExists(char*, char*) { return false; }
