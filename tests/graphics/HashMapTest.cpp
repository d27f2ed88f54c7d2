/*
 * Tests VyE::ADT::HashMap, a table of slots in which each slot holds a binary tree of Bucket
 * entries. Entries are keyed by a 64-bit integer, or, with string keys, by HashName of the name,
 * and the slot is key % slot count. The tests cover hashing, reference counting on duplicate
 * inserts, unlinking an entry from its tree on Release, iteration across slots in both directions,
 * growth points per mode and Clear handing values to a deleter. The helpers walk the map with
 * First/Next or Last/Prev. deletedValues is shared state, so each test that reads it clears it
 * first.
 */
#include "engine/graphics/HashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using VyE::ADT::Bucket;
using VyE::ADT::HashMap;

namespace {

constexpr uint32_t RegistryFlags = 9;  // growth mode 1, string keys

// Follows First/Next until null, so the names come out in the map's iteration order (slot by slot,
// then by tree order), not in insertion order.
std::vector<std::string> IterateNames(HashMap& map) {
    std::vector<std::string> names;
    for (Bucket* entry = map.First(); entry; entry = map.Next(entry)) names.emplace_back(entry->name);
    return names;
}

// Mirror of IterateNames using Last/Prev; a correct map yields exactly the reverse of the forward
// walk.
std::vector<std::string> IterateNamesBackwards(HashMap& map) {
    std::vector<std::string> names;
    for (Bucket* entry = map.Last(); entry; entry = map.Prev(entry)) names.emplace_back(entry->name);
    return names;
}

// Same forward walk as IterateNames, collecting integer keys for maps built with Insert.
std::vector<uint64_t> IterateKeys(HashMap& map) {
    std::vector<uint64_t> keys;
    for (Bucket* entry = map.First(); entry; entry = map.Next(entry)) keys.push_back(entry->key);
    return keys;
}

// Lives at file scope because RecordDeletion receives only the value pointer and has nowhere else
// to record it.
std::vector<void*> deletedValues;

void RecordDeletion(void* value) { deletedValues.push_back(value); }

}  // namespace

// Pins HashName for fixed strings and the slot each lands in with 256 slots, e.g. "abc" gives
// 343330075, and 343330075 - 1341133 * 256 = 27.
TEST(HashMapName, HashesAndBucketsOfKnownNames) {
    struct Case {
        std::string name;
        uint32_t hash;
        uint32_t bucket;
    };
    const Case cases[] = {
        {"", 208357u, 229},
        {"a", 7292462u, 46},
        {"abc", 343330075u, 27},
        {"textures\\BarkOak.bmp", 2064447575u, 87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HashMap::HashName(c.name.c_str()), c.hash);
        EXPECT_EQ(HashMap::HashName(c.name.c_str()) % 256, c.bucket);
    }
    // a byte of 233 enters as -23, all upper 24 bits set
    const char high[] = {static_cast<char>(233), 0};
    EXPECT_EQ(HashMap::HashName(high), 4287674790u);
}

// These four names fall in distinct slots (229, 46, 27, 87), so each entry is alone in its tree
// and must be the slot's root pointer.
TEST(HashMapName, EntriesLandInTheirHashBucket) {
    HashMap map(RegistryFlags, 256);
    for (const char* name : {"", "a", "abc", "textures\\BarkOak.bmp"}) {
        Bucket* entry = map.InsertName(reinterpret_cast<void*>(1), name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->key, HashMap::HashName(name));
        EXPECT_EQ(map.Buckets()[HashMap::HashName(name) % 256], entry) << name;
    }
    EXPECT_EQ(map.Count(), 4u);
}

TEST(HashMapName, InsertingAnExistingNameRaisesItsReferenceCount) {
    HashMap map(RegistryFlags, 256);
    int first = 1, second = 2;
    // A second InsertName of the same name returns the existing Bucket and bumps its count instead
    // of adding an entry.
    Bucket* entry = map.InsertName(&first, "shared");
    Bucket* again = map.InsertName(&second, "shared");
    EXPECT_EQ(again, entry);
    EXPECT_EQ(entry->referenceCount, 2);
    EXPECT_EQ(entry->value, &first);  // the old value stays
    EXPECT_EQ(map.Count(), 1u);

    // Release lowers the count from 2 to 1 and the entry stays findable; only the second Release,
    // reaching zero, unlinks it and drops Count to 0.
    map.Release(entry);
    EXPECT_EQ(map.FindName("shared"), entry);
    map.Release(entry);
    EXPECT_EQ(map.FindName("shared"), nullptr);
    EXPECT_EQ(map.Count(), 0u);
}

// Flags 1 lack StringKeys, so both name operations return null there; FindName(nullptr) also
// returns null on a string-keyed map.
TEST(HashMapName, NameOperationsNeedStringKeys) {
    HashMap integers(1, 16);
    EXPECT_EQ(integers.InsertName(nullptr, "x"), nullptr);
    EXPECT_EQ(integers.FindName("x"), nullptr);
    HashMap names(RegistryFlags, 16);
    EXPECT_EQ(names.FindName(nullptr), nullptr);
}

TEST(HashMapRelease, RootWithBothSubtreesKeepsAscendingOrder) {
    // One slot, so every key shares a tree: 50 is the root, 30 and 70 its
    // children.
    HashMap map(0, 1);
    // Inserted in this order the tree is 50 over 30 and 70, then 20 and 40 under 30, 60 and 80
    // under 70, and 35 as 40's left child.
    for (uint64_t key : {50, 30, 70, 20, 40, 60, 80, 35}) map.Insert(reinterpret_cast<void*>(key), key);
    Bucket* root = map.Buckets()[0];
    ASSERT_EQ(root->key, 50u);
    Bucket* left = root->left;
    Bucket* right = root->right;

    map.Release(root);

    // the left child takes the slot; the old right subtree hangs under the
    // rightmost entry of the left subtree (40)
    Bucket* newRoot = map.Buckets()[0];
    ASSERT_EQ(newRoot, left);
    EXPECT_EQ(newRoot->parent, nullptr);
    // A root has no parent, so its parentSlot must point at the slot cell itself; the promoted
    // child has to be rewired to it.
    EXPECT_EQ(newRoot->parentSlot, &map.Buckets()[0]);
    // 40 is the rightmost entry of the left subtree because it has no right child of its own, so
    // the old right subtree (70) is hung there.
    Bucket* rightmost = newRoot->right;
    ASSERT_EQ(rightmost->key, 40u);
    EXPECT_EQ(rightmost->right, right);
    EXPECT_EQ(right->parent, rightmost);
    EXPECT_EQ(IterateKeys(map), (std::vector<uint64_t>{20, 30, 35, 40, 60, 70, 80}));
    EXPECT_EQ(map.Count(), 7u);
}

TEST(HashMapRelease, LeafAndSingleChildUnlink) {
    HashMap map(0, 1);
    for (uint64_t key : {50, 30, 70, 80}) map.Insert(nullptr, key);
    // The tree is 50 over 30 and 70, with 80 as 70's right child.
    map.Release(map.Find(70));  // only a right child: 80 takes its place
    EXPECT_EQ(map.Buckets()[0]->right->key, 80u);
    EXPECT_EQ(map.Buckets()[0]->right->parent, map.Buckets()[0]);
    map.Release(map.Find(30));  // a leaf
    EXPECT_EQ(map.Buckets()[0]->left, nullptr);
    // Remove takes a key rather than a Bucket; 50 now has only the right child 80, which is
    // promoted into the slot.
    map.Remove(50);
    EXPECT_EQ(map.Buckets()[0]->key, 80u);
    EXPECT_EQ(IterateKeys(map), (std::vector<uint64_t>{80}));
    map.Release(nullptr);  // nothing happens
    EXPECT_EQ(map.Count(), 1u);
}

// The deleter reads watched->name, so Release must call it before the entry's name storage goes
// away. The statics let the lambda stay captureless.
TEST(HashMapRelease, DeleterRunsWhileTheNameIsStillReadable) {
    static std::string seenName;
    HashMap names(RegistryFlags, 8);
    int value = 0;
    Bucket* entry = names.InsertName(&value, "readable");
    static Bucket* watched = nullptr;
    watched = entry;
    names.SetDeleter([](void*) { seenName = watched->name; });
    names.Release(entry);
    EXPECT_EQ(seenName, "readable");
}

TEST(HashMapIteration, EmptyMapAndEnds) {
    HashMap map(RegistryFlags, 16);
    EXPECT_EQ(map.First(), nullptr);
    EXPECT_EQ(map.Last(), nullptr);
    // With zero slots there is nowhere to place an entry, so Insert returns null and both ends are
    // empty.
    HashMap none(0, 0);
    EXPECT_EQ(none.First(), nullptr);
    EXPECT_EQ(none.Last(), nullptr);
    EXPECT_EQ(none.Insert(nullptr, 1), nullptr);

    for (const char* name : {"one", "two", "three", "four", "five"}) map.InsertName(nullptr, name);
    EXPECT_EQ(map.Next(map.Last()), nullptr);
    EXPECT_EQ(map.Prev(map.First()), nullptr);
}

// With 4 slots each key goes to key % 4, e.g. 9 % 4 = 1 and 11 % 4 = 3. Iteration runs through
// slots 0 to 3, and within a slot in ascending key order.
TEST(HashMapIteration, SlotsAscendingThenKeysAscendingBothWays) {
    HashMap map(0, 4);
    const uint64_t keys[] = {9, 1, 5, 13, 2, 6, 3, 7, 11, 0, 4};
    for (uint64_t key : keys) map.Insert(nullptr, key);
    // slot 0: 0 4; slot 1: 1 5 9 13; slot 2: 2 6; slot 3: 3 7 11
    const std::vector<uint64_t> expected = {0, 4, 1, 5, 9, 13, 2, 6, 3, 7, 11};
    EXPECT_EQ(IterateKeys(map), expected);
    std::vector<uint64_t> backwards;
    for (Bucket* entry = map.Last(); entry; entry = map.Prev(entry)) backwards.push_back(entry->key);
    EXPECT_EQ(backwards, std::vector<uint64_t>(expected.rbegin(), expected.rend()));
}

// Names compare as unsigned bytes, so "\xe9" (233) sorts after "z" (122), while HashName treats
// the same byte as negative.
TEST(HashMapIteration, NamesInByteOrderWithinABucket) {
    HashMap map(8, 1);  // string keys, no growth, one slot
    for (const char* name : {"m", "b", "ab", "a", "z", "\xe9", "mm"}) map.InsertName(nullptr, name);
    // plain byte order: unsigned bytes, a prefix first
    EXPECT_EQ(IterateNames(map), (std::vector<std::string>{"a", "ab", "b", "m", "mm", "z", "\xe9"}));
    EXPECT_EQ(IterateNamesBackwards(map), (std::vector<std::string>{"\xe9", "z", "mm", "m", "b", "ab", "a"}));
}

// Each case fills a map with entriesBeforeGrowth distinct names. The check is that it still has
// its starting slot count, and that one more insertion moves it to grownSlots. Mode 0 never grows.
TEST(HashMapGrowth, GrowthPointsOfTheFourModes) {
    struct Case {
        uint32_t mode;
        uint32_t slots;
        uint32_t entriesBeforeGrowth;  // the insertion that finds this many grows
        uint32_t grownSlots;
    };
    const Case cases[] = {
        {1, 256, 768, 304},
        {2, 10, 15, 138},
        {3, 10, 10, 165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        HashMap map(c.mode | HashMap::StringKeys, c.slots);
        // The decimal strings "0", "1", ... are all distinct, so every insertion adds an entry
        // instead of raising a reference count.
        for (uint32_t i = 0; i < c.entriesBeforeGrowth; ++i) map.InsertName(nullptr, std::to_string(i).c_str());
        EXPECT_EQ(map.BucketCount(), c.slots) << "no growth while " << c.entriesBeforeGrowth << " entries are present";
        map.InsertName(nullptr, "one more");
        EXPECT_EQ(map.BucketCount(), c.grownSlots);
        EXPECT_EQ(map.Count(), c.entriesBeforeGrowth + 1);
    }
    // Mode 0 with string keys keeps its 4 slots even with 100 entries, i.e. 25 per slot.
    HashMap never(0 | HashMap::StringKeys, 4);
    for (int i = 0; i < 100; ++i) never.InsertName(nullptr, std::to_string(i).c_str());
    EXPECT_EQ(never.BucketCount(), 4u);
}

// Growth must relink the existing Bucket objects. Pointers returned before growth are still the
// ones FindName returns afterwards, with their values and reference counts intact.
TEST(HashMapGrowth, RegistryKeepsEntryObjectsAndFindsEveryNameAfterGrowth) {
    HashMap map(RegistryFlags, 256);
    std::vector<Bucket*> entries;
    std::vector<int> values(769);
    for (int i = 0; i < 769; ++i) {
        const std::string name = "textures\\Texture" + std::to_string(i) + ".bmp";
        entries.push_back(map.InsertName(&values[i], name.c_str()));
        // After index 767 the map holds 768 entries and has not grown; the insertion of index 768
        // finds 768 entries and grows to 304.
        if (i == 767) {
            EXPECT_EQ(map.BucketCount(), 256u) << "767 entries stay in 256 slots";
        }
    }
    entries[5]->referenceCount = 3;  // survives the move
    ASSERT_EQ(map.BucketCount(), 304u);
    for (int i = 0; i < 769; ++i) {
        const std::string name = "textures\\Texture" + std::to_string(i) + ".bmp";
        Bucket* found = map.FindName(name.c_str());
        ASSERT_EQ(found, entries[i]) << name;
        EXPECT_EQ(found->value, &values[i]);
        // This only checks that the slot chosen by key % 304 is occupied, not that the entry sits
        // at its root.
        EXPECT_EQ(map.Buckets()[found->key % 304] != nullptr, true);
    }
    EXPECT_EQ(entries[5]->referenceCount, 3);
    EXPECT_EQ(IterateNames(map).size(), 769u);
}

// Clear goes slot by slot and visits each tree in pre-order (root, left subtree, right subtree),
// passing every non-null value to the deleter.
TEST(HashMapClear, HandsValuesToTheDeleterInPreOrder) {
    deletedValues.clear();
    int values[7];
    HashMap map(0, 2);
    map.SetDeleter(RecordDeletion);
    // slot 0: 4 (root), 2, 0, 6; slot 1: 3 (root), 1, 5
    const uint64_t keys[] = {4, 2, 6, 0, 3, 1, 5};
    // values is indexed by key, so the expected order can be written in keys. The slot is key % 2,
    // which gives 4 over 2 and 6 with 0 under 2, and 3 over 1 and 5.
    for (int i = 0; i < 7; ++i) map.Insert(&values[keys[i]], keys[i]);
    // 8 % 2 = 0 places it under 6 in slot 0; since its value is null, it adds nothing to
    // deletedValues.
    map.Insert(nullptr, 8);  // no value: the deleter is not called for it
    map.Clear();
    const std::vector<void*> expected = {&values[4], &values[2], &values[0], &values[6],
                                         &values[3], &values[1], &values[5]};
    EXPECT_EQ(deletedValues, expected);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.First(), nullptr);
}

TEST(HashMapClear, DestructorClearsAndEmptyDeleterIsSkipped) {
    deletedValues.clear();
    int value = 0;
    {
        HashMap map(RegistryFlags, 4);
        map.InsertName(&value, "kept");
        // The deleter is set after the insertion and still applies when the destructor clears the
        // map.
        map.SetDeleter(RecordDeletion);
    }
    EXPECT_EQ(deletedValues, std::vector<void*>{&value});
    deletedValues.clear();
    {
        HashMap map(RegistryFlags, 4);
        // With no deleter set, destruction hands values to nobody, so deletedValues stays empty.
        map.InsertName(&value, "no deleter");
    }
    EXPECT_TRUE(deletedValues.empty());
}

// Keys use all 64 bits: 0xFFFFFFFFFFFFFFFF % 10 = 5 picks the slot, and 0xFFFFFFFF, which shares
// only the low 32 bits, is a different key.
TEST(HashMapInteger, InsertFindAndDuplicates) {
    HashMap map(3, 10);
    int a = 0, b = 0;
    Bucket* entry = map.Insert(&a, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(map.Insert(&b, 0xFFFFFFFFFFFFFFFFull), entry);
    EXPECT_EQ(entry->referenceCount, 2);
    EXPECT_EQ(entry->value, &a);
    EXPECT_EQ(map.Find(0xFFFFFFFFFFFFFFFFull), entry);
    EXPECT_EQ(map.Find(0xFFFFFFFFull), nullptr);  // the whole 64-bit key must match
    EXPECT_EQ(map.Buckets()[0xFFFFFFFFFFFFFFFFull % 10], entry);
}
