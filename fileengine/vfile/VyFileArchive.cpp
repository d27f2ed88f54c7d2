// Archive objects as VyFile: opening an object inside an archive (for
// reading, writing or read-write), storing it back at close, and whether a
// name (on disk or inside an archive) exists.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyArchiveManager.h>
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyText.h"

#include <cstdlib>
#include <cstring>

VyResult VyFile::OpenVYAObject(char* pcVYAFileName, char* pcObjectName, char* password) {
    VYFE_FAIL_IF(pcVYAFileName == nullptr, VyResultError,
                 "FEHLER: Das Handle 'pcVYAFileName' weist auf Null.\t\t\tVyFile.OpenVYAObject");
    VYFE_FAIL_IF(pcObjectName == nullptr, VyResultError,
                 "FEHLER: Das Handle 'pcObjectName' weist auf Null.\t\t\tVyFile.OpenVYAObject");
    m_mode |= VyFileModeArchive;
    m_writeFill = 0;
    VyArchiveManager& manager = VyArchiveManager::Instance();
    m_archive = manager.OpenArchive(pcVYAFileName);
    if (m_archive == nullptr) {
        m_mode = 0;
        return VyResultError;
    }
    // a failed open gives the archive back at once, so no use is left behind
    auto fail = [&]() {
        manager.CloseArchive(m_archive);
        m_archive = nullptr;
        std::free(m_data != nullptr && IsMemoryUsed() ? m_data : nullptr);
        std::free(m_name);
        m_name = nullptr;
        m_data = nullptr;
        m_mode = 0;
        return VyResultError;
    };

    if (m_mode & VyFileModeRead) {
        if (m_archive->OpenFile(pcObjectName, this, password) != VyResultOk || m_data == nullptr) return fail();
        return VyResultOk;
    }

    m_name = VyCopyText(pcObjectName);
    if (m_name == nullptr) return fail();
    if (m_mode & VyFileModeReadWrite) {
        VyArchiveDataHeader* entry = m_archive->FindFile(pcObjectName, true);
        if (entry == nullptr || entry->IsDirectory()) return fail();
        void* content = nullptr;
        unsigned length = 0;
        if (entry->decodedSize != 0) {
            length = m_archive->GetFileData(pcObjectName, &content, password, false);
            if (content == nullptr) return fail();
        } else {
            content = std::calloc(1, 1);  // an empty object: a block to grow into
            if (content == nullptr) return fail();
        }
        m_data = content;
        m_size = length;
        m_cursor = length;
    } else {
        VyArchiveDataHeader* entry = m_archive->FindFile(pcObjectName, false);
        if (entry == nullptr || entry->IsDirectory()) return fail();
        m_data = std::calloc(1, 1);  // the initial one-byte block holds a zero byte
        if (m_data == nullptr) return fail();
        m_size = 1;
        m_cursor = 0;
    }
    m_start = 0;
    // the content block belongs to the file and is released at its close
    m_mode = (m_mode & ~VyFileModeDisk) | VyFileModeMemory | VyFileModeCopy;
    return VyResultOk;
}

VyResult VyFile::CloseArchiveObject() {
    VyResult result = VyResultOk;
    if (m_archive != nullptr) {
        if (!(m_mode & VyFileModeRead))
            result = m_archive->WriteFile(m_name, nullptr, m_data != nullptr ? m_data : "", m_size, 0);
        const VyResult given = VyArchiveManager::Instance().CloseArchive(m_archive);
        if (result == VyResultOk) result = given;
    }
    m_archive = nullptr;
    return result;
}

VyResult VyFile::CloseArchiveObject(char* password, unsigned short format) {
    VyResult result = VyResultOk;
    if (m_archive != nullptr) {
        result = m_archive->WriteFile(m_name, password, m_data != nullptr ? m_data : "", m_size, format);
        const VyResult given = VyArchiveManager::Instance().CloseArchive(m_archive);
        if (result == VyResultOk) result = given;
    }
    m_archive = nullptr;
    if ((m_mode & VyFileModeCopy) && IsMemoryUsed()) std::free(m_data);
    ResetFields();
    return result;
}

namespace {

// True when the archive at archivePath can be obtained and holds an entry
// (object or directory) at object.
bool ArchivedObjectExists(char* archivePath, char* object) {
    VyArchiveManager& manager = VyArchiveManager::Instance();
    VyArchive* archive = manager.OpenArchive(archivePath);
    if (archive == nullptr) return false;
    const bool found = object != nullptr && *object != '\0' && archive->FindFile(object, true) != nullptr;
    manager.CloseArchive(archive);
    return found;
}

}  // namespace

VYFE_API bool VyFE_FileExists(char* path) {
    VYFE_FAIL_IF(path == nullptr, false,
                 "FEHLER: Der Pionter pcFilenname zeigt auf Null.\t\t\tVyFileUtils.VyFileExists");
    char* object = nullptr;
    char* password = nullptr;
    VyFE_ExtractFilesetthings(path, &object, &password);
    const bool exists = object != nullptr ? ArchivedObjectExists(path, object) : VyPlatform::PathExists(path);
    // Undo the cuts so the caller's text is unchanged.
    if (object != nullptr) object[-1] = '\\';
    if (password != nullptr) password[-1] = '?';
    return exists;
}
