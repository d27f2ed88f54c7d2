// Splitting an archived name: archive file path, object path, password.
#include <VyFileEngine/VyFileUtils.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"

#include <cstdint>
#include <cstring>

namespace {

// True when pointer lies anywhere in text, the terminator's position included.
bool PointsInto(const char* pointer, const char* text) {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    const auto first = reinterpret_cast<std::uintptr_t>(text);
    return address >= first && address <= first + std::strlen(text);
}

// A password pointer the caller already aimed into the name wins: that character becomes the
// terminator and the password starts after it. Otherwise the last '?' splits them, and with no '?'
// the password is null.
void CutPassword(char* pcFileName, char** password) {
    if (*password != nullptr && PointsInto(*password, pcFileName)) {
        **password = '\0';
        ++*password;
        return;
    }
    *password = nullptr;
    char* mark = std::strrchr(pcFileName, '?');
    if (mark == nullptr) return;
    *mark = '\0';
    *password = mark + 1;
}

}  // namespace

VYFE_API VyResult VyFE_ExtractFilesetthings(char* pcFileName, char** object, char** password) {
    VYFE_FAIL_IF(pcFileName == nullptr, VyResultError, "FEHLER: Der Pointer pcFileName zeigt auf Null.");
    if (object != nullptr) *object = nullptr;
    if (password != nullptr) CutPassword(pcFileName, password);
    // From the right: the longest prefix naming a readable file is the archive.
    for (char* cut = pcFileName + std::strlen(pcFileName); cut > pcFileName;) {
        --cut;
        if (*cut != '\\') continue;
        *cut = '\0';
        // Example: for C:\a.vya\dir\x.txt the prefix C:\a.vya\dir is tried first; if only C:\a.vya
        // is readable, the object is dir\x.txt.
        if (VyPlatform::IsReadableFile(pcFileName)) {
            if (object != nullptr) *object = cut + 1;
            return VyResultOk;
        }
        *cut = '\\';
    }
    // With no readable prefix every backslash is restored and object stays null, yet the result is
    // still success.
    return VyResultOk;
}
