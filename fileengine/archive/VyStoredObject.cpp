// Objects in their stored form apart from any archive: coding and decoding
// that callers may spread over several threads.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/archive/VyStoredContent.h"
#include "fileengine/util/VyFailIf.h"

#include <cstdlib>

using namespace vyfe::archive;

VyResult VyFE_CodeObject(const void* content, unsigned size, unsigned short format, const char* password,
                         VyStoredObject* out) {
    if (out == nullptr) return VyResultError;
    *out = VyStoredObject{};
    VYFE_FAIL_IF(content == nullptr, VyResultError, "FEHLER: Der Pointer 'pFile' zeigt auf Null.\t\t\tVyFE_CodeObject");
    // the same steps as a write into an archive, so the stored bytes agree
    StoredContent stored;
    uint64_t checksum = 0;
    if (!CodeForStorage(content, size, format, password, &stored, &checksum)) return VyResultError;
    const uint32_t storedSize = stored.Size();
    const unsigned short flags = static_cast<unsigned short>(stored.Flags() & ~VyFormatKeepTime);
    uint8_t* bytes = stored.TakeBytes();
    VYFE_FAIL_IF(bytes == nullptr, VyResultError,
                 "FEHLER: Es konnte kein Speicher der Größe '%d' reserviert werden.\t\t\tVyFE_CodeObject",
                 static_cast<int>(storedSize));
    out->data = bytes;
    out->storedSize = storedSize;
    out->decodedSize = size;
    out->flags = flags;
    out->checksum = checksum;
    return VyResultOk;
}

void* VyFE_DecodeObject(VyStoredObject* object, const char* password) {
    if (object == nullptr || object->data == nullptr) return nullptr;
    uint8_t* stored = object->data;
    object->data = nullptr;
    // nothing decodes to an empty object: stored bytes for one mean damage
    if (object->decodedSize == 0) {
        const bool intact = object->storedSize == 0;
        std::free(stored);
        return intact ? std::malloc(1) : nullptr;
    }
    if ((object->flags & VyFormatEncrypted) && password == nullptr) {
        std::free(stored);
        VYFE_FAIL(nullptr,
                  "FEHLER: Eine verschlüsselte Datei kann nicht ohne Passwort gelesen werden.\t\t\tVyFE_DecodeObject");
    }
    return DecodeStoredBytes(stored, object->storedSize, object->decodedSize, object->flags, password);
}

void VyFE_ReleaseStoredObject(VyStoredObject* object) {
    if (object == nullptr) return;
    std::free(object->data);
    object->data = nullptr;
}
