#pragma once
// Separate chaining in which every bucket is an unbalanced binary search tree.
// Keys are 64-bit integers or, with the string-key flag, zero-terminated names.
// Entries never move in memory while the map lives (a resize relinks them), so
// holders may keep pointers to their entries.
#include "engine/graphics/ADT.h"
#include "engine/graphics/Bucket.h"

#include <cstdint>

namespace VyE::ADT {

class HashMap : public ADT {
public:
    using Deleter = void (*)(void* value);

    // Flag bits: 0-1 growth mode, 3 string keys.
    static constexpr uint32_t GrowthModeMask = 3;
    static constexpr uint32_t StringKeys = 8;

    HashMap(uint32_t flags, uint32_t bucketCount);
    ~HashMap() override;
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    Bucket* Insert(void* value, uint64_t key) override;
    void Release(ADTElement* element) override;
    void Remove(uint64_t key) override;
    Bucket* Find(uint64_t key) override;
    void Clear() override;
    Bucket* First() override;
    Bucket* Last() override;
    Bucket* Next(ADTElement* element) override;
    Bucket* Prev(ADTElement* element) override;

    void Resize(uint32_t newBucketCount);
    void CheckGrowth();
    Bucket* FindName(const char* name);
    Bucket* InsertName(void* value, const char* name);

    static uint32_t HashName(const char* name);

    void SetDeleter(Deleter newDeleter) { deleter = newDeleter; }
    uint32_t BucketCount() const { return bucketCount; }
    uint32_t Count() const { return count; }
    uint32_t Flags() const { return flags; }
    // The slot array, for inspecting the tree shapes.
    Bucket* const* Buckets() const { return buckets; }

private:
    bool HasStringKeys() const { return (flags & StringKeys) != 0; }
    uint32_t SlotOf(const Bucket* entry) const;
    Bucket** LinkTo(Bucket* entry) const;
    void PlaceEntry(Bucket* entry);
    void DisposeEntry(Bucket* entry);
    Bucket* FirstFromSlot(uint32_t slot) const;
    Bucket* LastBeforeSlot(uint32_t slotEnd) const;

    Deleter deleter = nullptr;
    Bucket** buckets = nullptr;
    uint32_t bucketCount = 0;
    uint32_t count = 0;
    uint32_t flags = 0;
};

}  // namespace VyE::ADT
