#include "engine/graphics/HashMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace VyE::ADT {

namespace {

// Walk direction for a search: negative goes left, positive right, 0 found.
int CompareKey(uint64_t key, const Bucket* entry) {
    if (key < entry->key) return -1;
    return key > entry->key ? 1 : 0;
}

// Plain byte-wise string order; an entry without a name is passed on its
// right side.
int CompareName(const char* name, const Bucket* entry) {
    if (!entry->name) return 1;
    return std::strcmp(name, entry->name);
}

Bucket* Leftmost(Bucket* entry) {
    while (entry->left) entry = entry->left;
    return entry;
}

Bucket* Rightmost(Bucket* entry) {
    while (entry->right) entry = entry->right;
    return entry;
}

char* CopyName(const char* name) {
    size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// Hangs a new entry under `parent` (or into an empty slot) on the given side.
void Attach(Bucket* entry, Bucket** slot, Bucket* parent, int side) {
    if (parent) {
        (side < 0 ? parent->left : parent->right) = entry;
        entry->parent = parent;
    } else {
        *slot = entry;
        entry->parentSlot = slot;
    }
}

// Pre-order over one slot's tree: the entry, then its left subtree, then its
// right subtree. An entry's children are taken before visit gets it, so
// visit may relink or free it. pending is scratch space, left empty.
template <class Visit>
void WalkTreePreOrder(Bucket* root, std::vector<Bucket*>& pending, Visit visit) {
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        Bucket* entry = pending.back();
        pending.pop_back();
        if (entry->right) pending.push_back(entry->right);
        if (entry->left) pending.push_back(entry->left);
        visit(entry);
    }
}

// Looks for the entry `compare` leads to in one slot's tree: found, it gains
// a reference; otherwise `makeEntry` builds a new one that hangs where the
// search ended. Returns the entry and whether it is new.
template <class Compare, class MakeEntry>
std::pair<Bucket*, bool> FindOrAttach(Bucket** slot, Compare compare, MakeEntry makeEntry) {
    Bucket* parent = nullptr;
    int side = 0;
    for (Bucket* at = *slot; at;) {
        side = compare(at);
        if (side == 0) {
            ++at->referenceCount;
            return {at, false};
        }
        parent = at;
        at = side < 0 ? at->left : at->right;
    }
    Bucket* entry = makeEntry();
    Attach(entry, slot, parent, side);
    return {entry, true};
}

}  // namespace

HashMap::HashMap(uint32_t mapFlags, uint32_t initialBucketCount) : flags(mapFlags) {
    if (initialBucketCount > 0) Resize(initialBucketCount);
}

HashMap::~HashMap() {
    Clear();
    delete[] buckets;
}

uint32_t HashMap::HashName(const char* name) {
    uint32_t hash = 208357;
    for (const char* p = name; *p; ++p) {
        // bytes enter sign-extended: 233 counts as -23
        uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
        hash = (hash * 35u) ^ byte;
    }
    return hash;
}

void HashMap::CheckGrowth() {
    const uint32_t n = bucketCount;
    const uint64_t m = count;
    const uint32_t root = static_cast<uint32_t>(std::sqrt(static_cast<float>(n)));
    uint32_t grown = n;
    switch (flags & GrowthModeMask) {
        case 1:
            if (m >= 3ull * n) grown = n + 3 * root;
            break;
        case 2:
            if (m >= static_cast<uint32_t>(1.5f * static_cast<float>(n))) grown = n + std::max(128u, 6 * root);
            break;
        case 3:
            if (m >= n) grown = static_cast<uint32_t>(static_cast<float>(n + 100) * 1.5f);
            break;
        default:
            break;
    }
    if (grown > n) Resize(grown);
}

void HashMap::Resize(uint32_t newBucketCount) {
    if (newBucketCount == 0 && count > 0) return;  // the entries would have nowhere to go
    Bucket** fresh = new (std::nothrow) Bucket*[newBucketCount]();
    if (!fresh && newBucketCount > 0) return;  // keep the old array
    Bucket** old = buckets;
    const uint32_t oldCount = bucketCount;
    buckets = fresh;
    bucketCount = newBucketCount;
    count = 0;
    if (!old) return;
    // Pre-order walk of every old tree; each entry object is relinked where it
    // is, never copied, so holders of entry pointers stay valid.
    std::vector<Bucket*> pending;
    for (uint32_t slot = 0; slot < oldCount; ++slot) {
        WalkTreePreOrder(old[slot], pending, [this](Bucket* entry) {
            PlaceEntry(entry);
            ++count;
        });
    }
    delete[] old;
}

// Links an existing entry into the current array under its own key.
void HashMap::PlaceEntry(Bucket* entry) {
    entry->left = entry->right = entry->parent = nullptr;
    entry->parentSlot = nullptr;
    const bool byName = HasStringKeys() && entry->name;
    Bucket** slot = &buckets[entry->key % bucketCount];
    Bucket* parent = nullptr;
    int side = 0;
    for (Bucket* at = *slot; at;) {
        side = byName ? CompareName(entry->name, at) : CompareKey(entry->key, at);
        if (side == 0) side = 1;  // never happens for well-formed maps; keep the entry
        parent = at;
        at = side < 0 ? at->left : at->right;
    }
    Attach(entry, slot, parent, side);
}

Bucket* HashMap::Insert(void* value, uint64_t key) {
    CheckGrowth();
    if (bucketCount == 0) return nullptr;
    const auto [entry, added] = FindOrAttach(
        &buckets[key % bucketCount], [key](const Bucket* at) { return CompareKey(key, at); },
        [&] {
            Bucket* fresh = new Bucket;
            fresh->key = key;
            fresh->value = value;
            return fresh;
        });
    if (added) ++count;
    return entry;
}

Bucket* HashMap::InsertName(void* value, const char* name) {
    if (!HasStringKeys() || !name) return nullptr;
    CheckGrowth();
    if (bucketCount == 0) return nullptr;
    const uint32_t hash = HashName(name);
    const auto [entry, added] = FindOrAttach(
        &buckets[hash % bucketCount], [name](const Bucket* at) { return CompareName(name, at); },
        [&] {
            Bucket* fresh = new Bucket;
            fresh->key = hash;
            fresh->name = CopyName(name);
            fresh->value = value;
            return fresh;
        });
    if (added) ++count;
    return entry;
}

Bucket* HashMap::Find(uint64_t key) {
    if (bucketCount == 0) return nullptr;
    Bucket* at = buckets[key % bucketCount];
    while (at) {
        int side = CompareKey(key, at);
        if (side == 0) return at;
        at = side < 0 ? at->left : at->right;
    }
    return nullptr;
}

Bucket* HashMap::FindName(const char* name) {
    if (!HasStringKeys() || !name || bucketCount == 0) return nullptr;
    Bucket* at = buckets[HashName(name) % bucketCount];
    while (at) {
        int side = CompareName(name, at);
        if (side == 0) return at;
        at = side < 0 ? at->left : at->right;
    }
    return nullptr;
}

// The link that points at an entry: its slot, or its parent's left or right.
Bucket** HashMap::LinkTo(Bucket* entry) const {
    if (!entry->parent) return entry->parentSlot;
    return entry->parent->left == entry ? &entry->parent->left : &entry->parent->right;
}

void HashMap::Release(ADTElement* element) {
    if (!element) return;
    Bucket* entry = static_cast<Bucket*>(element);
    if (--entry->referenceCount > 0) return;

    Bucket* replacement = nullptr;
    if (entry->left) {
        // the right subtree moves under the rightmost entry of the left subtree,
        // and the left child takes the entry's place
        Bucket* rightmost = Rightmost(entry->left);
        rightmost->right = entry->right;
        if (entry->right) entry->right->parent = rightmost;
        replacement = entry->left;
    } else {
        replacement = entry->right;
    }
    *LinkTo(entry) = replacement;
    if (replacement) {
        replacement->parent = entry->parent;
        replacement->parentSlot = entry->parentSlot;
    }
    DisposeEntry(entry);
    --count;
}

// Hands the value to the deleter, then frees the name and the entry (the
// deleter may still read the name through the entry).
void HashMap::DisposeEntry(Bucket* entry) {
    if (deleter && entry->value) deleter(entry->value);
    delete entry;
}

void HashMap::Remove(uint64_t key) { Release(Find(key)); }

void HashMap::Clear() {
    std::vector<Bucket*> pending;
    for (uint32_t slot = 0; slot < bucketCount; ++slot) {
        Bucket* root = buckets[slot];
        buckets[slot] = nullptr;
        WalkTreePreOrder(root, pending, [this](Bucket* entry) { DisposeEntry(entry); });
    }
    count = 0;
}

uint32_t HashMap::SlotOf(const Bucket* entry) const {
    while (entry->parent) entry = entry->parent;
    return static_cast<uint32_t>(entry->parentSlot - buckets);
}

Bucket* HashMap::FirstFromSlot(uint32_t slot) const {
    for (; slot < bucketCount; ++slot)
        if (buckets[slot]) return Leftmost(buckets[slot]);
    return nullptr;
}

Bucket* HashMap::LastBeforeSlot(uint32_t slotEnd) const {
    while (slotEnd-- > 0)
        if (buckets[slotEnd]) return Rightmost(buckets[slotEnd]);
    return nullptr;
}

Bucket* HashMap::First() { return FirstFromSlot(0); }

Bucket* HashMap::Last() { return LastBeforeSlot(bucketCount); }

Bucket* HashMap::Next(ADTElement* element) {
    if (!element) return nullptr;
    Bucket* entry = static_cast<Bucket*>(element);
    if (entry->right) return Leftmost(entry->right);
    while (entry->parent && entry->parent->right == entry) entry = entry->parent;
    if (entry->parent) return entry->parent;
    return FirstFromSlot(SlotOf(entry) + 1);
}

Bucket* HashMap::Prev(ADTElement* element) {
    if (!element) return nullptr;
    Bucket* entry = static_cast<Bucket*>(element);
    if (entry->left) return Rightmost(entry->left);
    while (entry->parent && entry->parent->left == entry) entry = entry->parent;
    if (entry->parent) return entry->parent;
    return LastBeforeSlot(SlotOf(entry));
}

}  // namespace VyE::ADT
