#pragma once
// One entry of a hash map: a node of its bucket's unbalanced search tree.
#include "engine/graphics/ADT.h"

#include <cstdint>

namespace VyE::ADT {

class Bucket : public ADTElement {
public:
    ~Bucket() override { delete[] name; }

    // Integer key, or in a map with string keys the 32-bit hash of `name`.
    uint64_t key = 0;
    // The entry's own copy of its name (maps with string keys only).
    char* name = nullptr;
    // The stored object; the map never owns it and only hands it to the deleter.
    void* value = nullptr;
    Bucket* left = nullptr;
    Bucket* right = nullptr;
    // Exactly one of the two parent links is set: the parent entry, or for the
    // root of a bucket's tree the slot that holds it.
    Bucket* parent = nullptr;
    Bucket** parentSlot = nullptr;
};

}  // namespace VyE::ADT
