// Module resources on Windows: real resources compiled into the module by
// windres (cmake/EmbedResource.cmake), found with FindResource, LoadResource
// and SizeofResource. The library hands out a writable copy of each resource,
// made on first use and kept until the process ends, because a file opened on
// a resource may store content into it and the module's resource section is
// read-only. Resources registered at run time (VyFE_RegisterResource) come
// first.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/win32/VyWin32.h"

#include <VyFileEngine/VyResource.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace VyPlatform {

namespace {

struct KnownResource {
    HINSTANCE module;
    unsigned name;
    unsigned type;
    ResourceBlock block;
    std::unique_ptr<unsigned char[]> copy;
};

std::mutex& TableLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}

// Constructed on first use and never destroyed: resources register from
// static constructors of other modules, and blocks stay valid to the end.
std::vector<std::unique_ptr<KnownResource>>& ResourceTable() {
    static auto* table = new std::vector<std::unique_ptr<KnownResource>>();
    return *table;
}

const ResourceBlock* Lookup(HINSTANCE module, unsigned name, unsigned type) {
    for (const auto& entry : ResourceTable())
        if (entry->module == module && entry->name == name && entry->type == type) return &entry->block;
    return nullptr;
}

}  // namespace

HINSTANCE ModuleOfAddress(const void* address) {
    HMODULE module = nullptr;
    if (address == nullptr ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return reinterpret_cast<HINSTANCE>(module);
}

HINSTANCE ExecutableModule() { return reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr)); }

HINSTANCE ResolveModule(HINSTANCE module) { return module != nullptr ? module : ExecutableModule(); }

void RegisterResource(HINSTANCE module, unsigned name, unsigned type, void* data, unsigned size) {
    std::lock_guard<std::mutex> hold(TableLock());
    auto entry = std::make_unique<KnownResource>();
    entry->module = module;
    entry->name = name;
    entry->type = type;
    entry->block = ResourceBlock{data, size};
    ResourceTable().push_back(std::move(entry));
}

const ResourceBlock* FindResource(HINSTANCE module, const char* name, const char* type) {
    unsigned nameNumber = 0;
    unsigned typeNumber = 0;
    if (!ResolveResourceNumber(name, &nameNumber) || !ResolveResourceNumber(type, &typeNumber)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HINSTANCE resolved = ResolveModule(module);
    std::lock_guard<std::mutex> hold(TableLock());
    if (const ResourceBlock* known = Lookup(resolved, nameNumber, typeNumber)) return known;
    const HMODULE system = reinterpret_cast<HMODULE>(resolved);
    HRSRC found = FindResourceW(system, MAKEINTRESOURCEW(nameNumber), MAKEINTRESOURCEW(typeNumber));
    if (found == nullptr) return nullptr;  // GetLastError tells why
    HGLOBAL loaded = LoadResource(system, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr) return nullptr;
    const DWORD size = ::SizeofResource(system, found);
    auto entry = std::make_unique<KnownResource>();
    entry->module = resolved;
    entry->name = nameNumber;
    entry->type = typeNumber;
    entry->copy.reset(new unsigned char[size == 0 ? 1 : size]);
    std::memcpy(entry->copy.get(), bytes, size);
    entry->block = ResourceBlock{entry->copy.get(), static_cast<unsigned>(size)};
    ResourceTable().push_back(std::move(entry));
    return &ResourceTable().back()->block;
}

}  // namespace VyPlatform
