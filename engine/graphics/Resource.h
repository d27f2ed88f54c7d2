#pragma once
// Shared, hand-counted objects (shader stages and textures) and the registry
// that maps their names to them. A front end asks the registry first; on a
// miss it builds the object and registers it, on a hit it raises refCount.
#include "engine/graphics/Bucket.h"
#include "engine/graphics/HashMap.h"

#include <cstdint>

namespace VyE::ResourceManager {

class Resource {
public:
    Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // 1 for a shader stage, 2 for a texture.
    virtual int32_t GetType() const = 0;
    virtual ~Resource() = default;

    // The registry's deleter: logs the resource's name (at most 30 characters)
    // and destroys it.
    static void DeleteResource(void* resource);

    // The registry entry holding this resource; none until registered.
    ADT::Bucket* entry = nullptr;
    int32_t refCount = 1;
    float lifetime = 0.0f;
    int32_t keepAlive = 0;
};

// The process-wide registry: string keys, growth mode 1, 256 slots. It is
// destroyed at process exit, handing every remaining resource to its deleter.
ADT::HashMap& Registry();

// Looks a name up for a registry front end: on a hit the resource gains a
// reference and is returned. Also installs the registry's deleter.
Resource* AcquireRegistered(const char* name);

// Registers a freshly built resource under its name.
void Register(Resource* resource, const char* name);

// A user gives up its reference; the last one removes the resource from the
// registry, which deletes it.
void ReleaseResource(Resource* resource);

}  // namespace VyE::ResourceManager
