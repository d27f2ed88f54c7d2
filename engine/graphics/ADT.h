#pragma once
// The engine's container interface and its element base. The hash map is the
// container in real use; the interface keeps the slot order of its operations.
#include <cstdint>

namespace VyE::ADT {

// Base of container elements. The reference count is the number of times the
// element was registered (inserted under the same key).
class ADTElement {
public:
    virtual ~ADTElement() = default;

    int32_t referenceCount = 1;
};

// Abstract container: insert, release, remove, find, clear and iteration.
class ADT {
public:
    virtual ~ADT() = default;
    virtual ADTElement* Insert(void* value, uint64_t key) = 0;
    virtual void Release(ADTElement* element) = 0;
    virtual void Remove(uint64_t key) = 0;
    virtual ADTElement* Find(uint64_t key) = 0;
    virtual void Clear() = 0;
    virtual ADTElement* First() = 0;
    virtual ADTElement* Last() = 0;
    virtual ADTElement* Next(ADTElement* element) = 0;
    virtual ADTElement* Prev(ADTElement* element) = 0;
};

}  // namespace VyE::ADT
