// What the resource service does the same way on every system: a found
// resource's bytes and size, and the exported functions that register
// resources and name modules.
#include "fileengine/platform/VyPlatform.h"

#include <VyFileEngine/VyResource.h>

namespace VyPlatform {

void* LockResource(const ResourceBlock* resource) { return resource ? resource->data : nullptr; }

unsigned SizeofResource(const ResourceBlock* resource) { return resource ? resource->size : 0; }

}  // namespace VyPlatform

VYFE_API void VyFE_RegisterResource(const void* anchor, unsigned name, unsigned type, void* data, unsigned size) {
    VyPlatform::RegisterResource(VyPlatform::ModuleOfAddress(anchor), name, type, data, size);
}

VYFE_API HINSTANCE VyFE_GetModuleOfAddress(const void* address) { return VyPlatform::ModuleOfAddress(address); }

VYFE_API HINSTANCE VyFE_GetExecutableModule() { return VyPlatform::ExecutableModule(); }
