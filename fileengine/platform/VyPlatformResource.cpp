// Module resources. A module's handle is its load address; each module has a
// table of the resources registered from inside it (by the code that
// cmake/EmbedResource.cmake generates).
#include "fileengine/platform/VyPlatform.h"

#include <VyFileEngine/VyResource.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/auxv.h>
#include <vector>

namespace VyPlatform {

namespace {

struct RegisteredResource {
    HINSTANCE module;
    unsigned name;
    unsigned type;
    ResourceBlock block;
};

// Constructed on first use: resources register from static constructors of
// other modules, whose order against this library is unknown.
std::vector<RegisteredResource>& ResourceTable() {
    static std::vector<RegisteredResource>* table = new std::vector<RegisteredResource>();
    return *table;
}

}  // namespace

HINSTANCE ModuleOfAddress(const void* address) {
    Dl_info info;
    if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
    return static_cast<HINSTANCE>(info.dli_fbase);
}

HINSTANCE ExecutableModule() {
    // The executable's program headers lie inside its own image.
    static HINSTANCE executable = ModuleOfAddress(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
    return executable;
}

HINSTANCE ResolveModule(HINSTANCE module) { return module != nullptr ? module : ExecutableModule(); }

void RegisterResource(HINSTANCE module, unsigned name, unsigned type, void* data, unsigned size) {
    ResourceTable().push_back(RegisteredResource{module, name, type, ResourceBlock{data, size}});
}

const ResourceBlock* FindResource(HINSTANCE module, const char* name, const char* type) {
    unsigned nameNumber = 0;
    unsigned typeNumber = 0;
    if (!ResolveResourceNumber(name, &nameNumber) || !ResolveResourceNumber(type, &typeNumber)) {
        errno = EINVAL;
        return nullptr;
    }
    const HINSTANCE resolved = ResolveModule(module);
    for (const RegisteredResource& entry : ResourceTable())
        if (entry.module == resolved && entry.name == nameNumber && entry.type == typeNumber) return &entry.block;
    errno = ENOENT;
    return nullptr;
}

}  // namespace VyPlatform
