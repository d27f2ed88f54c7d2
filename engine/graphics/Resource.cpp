/*
 * Keeps shared resources in one string-keyed hash map, looked up by name. Callers count their uses
 * in refCount, and the last release either frees the map entry at once or, with a keep-alive set,
 * only records a lifetime.
 */
#include "engine/graphics/Resource.h"

#include "engine/core/Log.h"

namespace VyE::ResourceManager {

namespace {
constexpr uint32_t RegistryFlags = 9;  // growth mode 1, string keys
constexpr uint32_t RegistrySlots = 256;
}  // namespace

ADT::HashMap& Registry() {
    // A function-local static, so the map is built on the first call.
    static ADT::HashMap registry(RegistryFlags, RegistrySlots);
    return registry;
}

void Resource::DeleteResource(void* value) {
    Resource* resource = static_cast<Resource*>(value);
    // Prints at most 30 characters of the name, or an empty name when the resource has no entry.
    const char* name = resource->entry && resource->entry->name ? resource->entry->name : "";
    LogInfo("[Resource::DeleteResource] Deleted resource '%.30s'.", name);
    delete resource;
}

Resource* AcquireRegistered(const char* name) {
    ADT::HashMap& registry = Registry();
    // The registry's deleter is installed here, on every lookup; until the first lookup the map
    // has none.
    registry.SetDeleter(&Resource::DeleteResource);
    ADT::Bucket* entry = registry.FindName(name);
    if (!entry || !entry->value) return nullptr;
    Resource* resource = static_cast<Resource*>(entry->value);
    ++resource->refCount;
    return resource;
}

void Register(Resource* resource, const char* name) {
    // A name that is already registered returns the existing entry with its reference count
    // raised, and that entry keeps the first resource as its value.
    resource->entry = Registry().InsertName(resource, name);
    resource->keepAlive = 0;
}

void ReleaseResource(Resource* resource) {
    if (!resource) return;
    if (--resource->refCount > 0) return;
    // keepAlive counts tenths: 5 gives 0.5. Register sets it to 0, which makes the lifetime 0.
    resource->lifetime = static_cast<float>(resource->keepAlive) * 0.1f;
    // This drops one registration of the entry; the deleter runs only when the entry's own count
    // reaches zero.
    if (resource->lifetime <= 0.0f) Registry().Release(resource->entry);
}

}  // namespace VyE::ResourceManager
