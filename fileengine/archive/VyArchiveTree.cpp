// Lookup and creation of paths in the directory tree. Every directory level
// is a search tree over its names: `left` leads to greater names, `right` to
// smaller ones, and a directory's `offset` / 58 is the root of its children.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/archive/VyArchiveFormat.h"
#include "fileengine/util/VyText.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// One path component: [begin, begin + length), and whether a separator
// followed it (more components to come).
struct Component {
    const char* begin;
    size_t length;
    bool more;
};

// Measures from `at` to the next backslash, slash or end of text: for "ab/c" the length is 2 and
// `more` is true, for "c" the length is 1 and `more` is false.
Component NextComponent(const char* at) {
    Component c{at, 0, false};
    while (at[c.length] != '\0' && !IsSeparator(at[c.length])) ++c.length;
    c.more = at[c.length] != '\0';
    return c;
}

// Byte-wise comparison of an entry name with a component that is not
// terminated: the shorter name first when one is a prefix of the other.
int CompareName(const char* name, const Component& c) {
    const size_t nameLength = std::strlen(name);
    const size_t common = nameLength < c.length ? nameLength : c.length;
    const int order = std::memcmp(name, c.begin, common);
    if (order != 0) return order;
    // The common bytes are equal here, so "ab" against the component "abc" gives -1 and the
    // shorter name sorts first.
    if (nameLength == c.length) return 0;
    return nameLength < c.length ? -1 : 1;
}

}  // namespace

// Only pointers into the current table yield an index; null or foreign pointers yield
// VyArchiveNoEntry.
uint32_t VyArchive::IndexOf(const VyArchiveDataHeader* entry) const {
    if (entry == nullptr || entries == nullptr) return VyArchiveNoEntry;
    if (entry < entries || entry >= entries + EntryCount()) return VyArchiveNoEntry;
    return static_cast<uint32_t>(entry - entries);
}

// Grows to 16 at first, then by half again, and at least to count: capacity 20 asked for 21
// becomes 30. A failed realloc leaves table and capacity untouched, but a successful one may move
// the table, so entry pointers held across a call can dangle.
bool VyArchive::EnsureCapacity(uint32_t count) {
    if (count <= capacity) return true;
    uint32_t grown = capacity < 16 ? 16 : capacity + capacity / 2;
    if (grown < count) grown = count;
    auto* moved = static_cast<VyArchiveDataHeader*>(std::realloc(entries, sizeof(VyArchiveDataHeader) * grown));
    if (moved == nullptr) return false;
    entries = moved;
    capacity = grown;
    return true;
}

// Appends an entry at index EntryCount(). The caller has already stored that index in a link of
// entry linkedFrom: its left or right link, or its directory offset for a first child. With a
// valid traverse list, the parent is taken from that link (the directory itself for a first child,
// otherwise the sibling's parent), and the entry is inserted in name order starting from entry 0.
VyArchiveDataHeader* VyArchive::CreateTreeEntry(uint32_t linkedFrom, const char* name, size_t nameLength,
                                                bool directory) {
    const uint32_t index = EntryCount();
    char* nameCopy = VyCopyText(name, nameLength);
    // Nothing in the table has changed yet, so a failure only frees the name copy.
    if (nameCopy == nullptr || !EnsureCapacity(index + 1)) {
        std::free(nameCopy);
        return nullptr;
    }

    VyArchiveDataHeader& entry = entries[index];
    std::memset(&entry, 0, sizeof entry);
    entry.name = nameCopy;
    entry.flags = directory ? VyEntryDirectory : 0;
    entry.previous = entry.next = entry.parent = VyArchiveNoEntry;
    header.tableSize += VyArchiveEntrySize;

    if (listValid) {
        const VyArchiveDataHeader& from = entries[linkedFrom];
        const bool firstChild = from.IsDirectory() && from.offset == index * VyArchiveEntrySize;
        entry.parent = firstChild ? linkedFrom : from.parent;
        InsertIntoTraverseList(0, index);
    }
    return &entries[index];
}

// Resolves a path of at most 255 characters, split at backslash or slash, starting from start
// (entry 0 when null). Each component is looked up in the sibling tree of the previous directory.
// Unless onlyFind is set, a missing component is created: as a directory when more components
// follow, otherwise as a file. For "a/b" with neither present, "a" becomes a directory and "b" its
// first child file.
VyArchiveDataHeader* VyArchive::FindFile(const char* pathText, bool onlyFind, VyArchiveDataHeader* start) {
    if (pathText == nullptr || entries == nullptr) return nullptr;
    if (std::strlen(pathText) > 255) return nullptr;
    char work[256];
    std::strcpy(work, pathText);

    const uint32_t startIndex = start != nullptr ? IndexOf(start) : 0;
    if (startIndex == VyArchiveNoEntry) return nullptr;
    Component component = NextComponent(work);
    // An empty path, or one that starts with a separator, yields the start entry itself.
    if (component.length == 0) return &entries[startIndex];

    uint32_t found = FindOrCreateSibling(startIndex, component.begin, component.length, component.more, onlyFind);
    for (;;) {
        if (found == VyArchiveNoEntry) return nullptr;
        if (!component.more) return &entries[found];
        component = NextComponent(component.begin + component.length + 1);
        // A trailing separator, as in "a/", ends the walk at the entry found so far.
        if (component.length == 0) return &entries[found];
        // files have no children: a path cannot continue below one
        if (!entries[found].IsDirectory()) return nullptr;
        // An offset of 0 marks a directory without children; otherwise the offset divided by
        // VyArchiveEntrySize is the root of its children's tree.
        if (entries[found].offset != 0) {
            found = FindOrCreateSibling(entries[found].offset / VyArchiveEntrySize, component.begin, component.length,
                                        component.more, onlyFind);
            continue;
        }
        if (onlyFind) return nullptr;
        found = CreateFirstChild(found, component.begin, component.length, component.more);
    }
}

// Walks one sibling tree, following `right` where the entry's name is greater and `left`
// otherwise, and returns the matching index; the walk is capped at EntryCount() steps. When there
// is no match and onlyFind is false, the new index is stored in the empty link before the entry is
// created. It is cleared again if creation fails, so a failure leaves the tree unchanged.
uint32_t VyArchive::FindOrCreateSibling(uint32_t root, const char* name, size_t length, bool directory, bool onlyFind) {
    const Component component{name, length, directory};
    const uint32_t maxSteps = EntryCount();
    uint32_t index = root;
    for (uint32_t steps = 0;; ++steps) {
        const int order = CompareName(entries[index].name != nullptr ? entries[index].name : "", component);
        if (order == 0) return index;
        const bool greaterHere = order > 0;
        const uint32_t link = greaterHere ? entries[index].right : entries[index].left;
        if (link != 0) {
            if (steps >= maxSteps) return VyArchiveNoEntry;  // a loop in a damaged tree
            index = link;
            continue;
        }
        if (onlyFind) return VyArchiveNoEntry;
        const uint32_t created = EntryCount();
        (greaterHere ? entries[index].right : entries[index].left) = created;
        if (CreateTreeEntry(index, name, length, directory) == nullptr) {
            (greaterHere ? entries[index].right : entries[index].left) = 0;
            return VyArchiveNoEntry;
        }
        return created;
    }
}

// Only reached for a directory whose offset is 0. Setting the offset first lets CreateTreeEntry
// see the new entry as the first child and give it this directory as parent; a failure restores
// the childless state.
uint32_t VyArchive::CreateFirstChild(uint32_t directory, const char* name, size_t length, bool childIsDirectory) {
    const uint32_t created = EntryCount();
    entries[directory].offset = created * VyArchiveEntrySize;
    if (CreateTreeEntry(directory, name, length, childIsDirectory) == nullptr) {
        entries[directory].offset = 0;
        return VyArchiveNoEntry;
    }
    return created;
}

// The single referrer (a directory offset, a left link or a right link) is pointed at the left
// subtree, else at the right one, and the scan stops at the first referrer found.
void VyArchive::UnlinkFromSiblingTree(uint32_t index) {
    VyArchiveDataHeader& gone = entries[index];
    const uint32_t replacement = gone.left != 0 ? gone.left : gone.right;
    const uint32_t count = EntryCount();
    for (uint32_t i = 0; i < count; ++i) {
        VyArchiveDataHeader& e = entries[i];
        if (e.IsDirectory() && e.offset == index * VyArchiveEntrySize) {
            e.offset = replacement * VyArchiveEntrySize;
            break;
        }
        if (e.left == index) {
            e.left = replacement;
            break;
        }
        if (e.right == index) {
            e.right = replacement;
            break;
        }
    }
    // With both subtrees present, the right one (smaller names) is hung below the rightmost entry
    // of the left one, which holds its smallest name. For a removed "d" with left subtree f, e and
    // right subtree c, c goes right of e, still below every name in the left subtree.
    if (gone.left != 0 && gone.right != 0) {
        uint32_t rightmost = gone.left;
        for (uint32_t steps = 0; entries[rightmost].right != 0 && steps < count; ++steps)
            rightmost = entries[rightmost].right;
        entries[rightmost].right = gone.right;
    }
    // the entry is unreachable now; clearing its links keeps it from being
    // mistaken for the referrer of another entry later
    gone.left = gone.right = 0;
    if (gone.IsDirectory()) gone.offset = 0;
}

// Undoes appends: entries from index count on are dropped, their names freed, the table size
// shrunk, and the traverse list marked for rebuilding.
void VyArchive::DropEntriesFrom(uint32_t count) {
    const uint32_t current = EntryCount();
    if (entries == nullptr || count >= current) return;
    for (uint32_t i = count; i < current; ++i) std::free(entries[i].name);
    header.tableSize = count * VyArchiveEntrySize;
    // links to the dropped entries were set by the lookup that created them
    for (uint32_t i = 0; i < count; ++i) {
        VyArchiveDataHeader& e = entries[i];
        if (e.left >= count) e.left = 0;
        if (e.right >= count) e.right = 0;
        // For count 10, a directory offset of 12 times VyArchiveEntrySize points past the kept
        // entries and becomes 0, leaving that directory childless.
        if (e.IsDirectory() && e.offset >= count * VyArchiveEntrySize) e.offset = 0;
    }
    listValid = false;
}
