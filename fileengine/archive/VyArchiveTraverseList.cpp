// The traverse list: all entries reachable from entry 0, doubly linked in
// name order (listHead = greatest name, `next` towards smaller names), with
// every entry's `parent` set. Iterators and path queries walk it.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/util/VyFailIf.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
#include <list>
#include <map>
#include <string_view>
#include <vector>

namespace {

int CompareNames(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }

}  // namespace

void VyArchive::InsertIntoTraverseList(uint32_t startIndex, uint32_t newIndex) {
    const char* newName = entries[newIndex].name;
    // towards greater names while the visited names are smaller
    uint32_t passed = startIndex;
    for (uint32_t at = entries[startIndex].previous;
         at != VyArchiveNoEntry && CompareNames(entries[at].name, newName) < 0; at = entries[at].previous)
        passed = at;
    // then towards smaller names while the names are greater
    uint32_t before = entries[passed].previous;
    uint32_t at = passed;
    while (at != VyArchiveNoEntry && CompareNames(entries[at].name, newName) > 0) {
        before = at;
        at = entries[at].next;
    }
    entries[newIndex].previous = before;
    entries[newIndex].next = at;
    if (before != VyArchiveNoEntry)
        entries[before].next = newIndex;
    else
        listHead = newIndex;
    if (at != VyArchiveNoEntry) entries[at].previous = newIndex;
}

namespace {

// Builds the name order of a whole table at once. Entries come in the order
// of the directory walk; each one takes the place that inserting it into the
// list from the previously inserted entry would give (InsertIntoTraverseList):
// behind every equal name when the previous name is smaller, in front of
// every equal name when it is greater, and right in front of the previous
// entry when that one has the same name. Equal names only occur in different
// directories. Walking the list for every entry would cost a step per name
// passed; the groups of equal names here cost a lookup.
class NameOrder {
public:
    explicit NameOrder(const VyArchiveDataHeader* entries) : entries_(entries) {}

    void Add(uint32_t index) {
        const std::string_view name = NameOf(index);
        std::list<uint32_t>& group = groups_[name];
        if (lastName_ == nullptr) {
            lastAt_ = group.insert(group.end(), index);
        } else if (*lastName_ < name) {
            lastAt_ = group.insert(group.end(), index);
        } else if (*lastName_ > name) {
            lastAt_ = group.insert(group.begin(), index);
        } else {
            lastAt_ = group.insert(lastAt_, index);
        }
        lastName_ = &groups_.find(name)->first;
    }

    // Links the entries from the greatest name (returned) to the smallest.
    uint32_t Link(VyArchiveDataHeader* entries) const {
        uint32_t head = VyArchiveNoEntry;
        uint32_t before = VyArchiveNoEntry;
        for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
            for (uint32_t index : group->second) {
                entries[index].previous = before;
                if (before != VyArchiveNoEntry)
                    entries[before].next = index;
                else
                    head = index;
                before = index;
            }
        }
        if (before != VyArchiveNoEntry) entries[before].next = VyArchiveNoEntry;
        return head;
    }

private:
    std::string_view NameOf(uint32_t index) const {
        return entries_[index].name != nullptr ? std::string_view(entries_[index].name) : std::string_view();
    }

    const VyArchiveDataHeader* entries_;
    std::map<std::string_view, std::list<uint32_t>> groups_;
    const std::string_view* lastName_ = nullptr;
    std::list<uint32_t>::iterator lastAt_;
};

}  // namespace

void VyArchive::CreateTraverseList() {
    if (entries == nullptr) {
        VyFE_WriteLogEntry(
            "FEHLER: Fehlerhafter Baum soll in eine Liste umgewandelt werden.\t\t\tVyArchive.CreateTraverseList");
        return;
    }
    const uint32_t count = EntryCount();
    for (uint32_t i = 0; i < count; ++i) entries[i].previous = entries[i].next = entries[i].parent = VyArchiveNoEntry;

    struct Pending {
        uint32_t index;
        uint32_t parent;
    };
    std::vector<Pending> pending;
    // pushed in reverse so that each entry is followed by its left subtree,
    // its children and then its right subtree
    auto pushSubtrees = [&](uint32_t index, uint32_t parent) {
        const VyArchiveDataHeader& e = entries[index];
        if (e.right != 0) pending.push_back({e.right, parent});
        if (e.IsDirectory() && e.offset != 0) pending.push_back({e.offset / VyArchiveEntrySize, index});
        if (e.left != 0) pending.push_back({e.left, parent});
    };

    NameOrder order(entries);
    order.Add(0);
    pushSubtrees(0, VyArchiveNoEntry);
    uint32_t visits = 1;
    while (!pending.empty() && visits < count) {
        const Pending at = pending.back();
        pending.pop_back();
        entries[at.index].parent = at.parent;
        order.Add(at.index);
        ++visits;
        pushSubtrees(at.index, at.parent);
    }
    listHead = order.Link(entries);
    listValid = true;
}

VyArchiveDataHeader* VyArchive::Iterator::operator*() const {
    return current == VyArchiveNoEntry ? nullptr : &archive->entries[current];
}

VyArchive::Iterator& VyArchive::Iterator::operator++() {
    if (current != VyArchiveNoEntry) current = archive->entries[current].next;
    return *this;
}

VyArchiveDataHeader* VyArchive::DirIterator::operator*() const {
    return current == VyArchiveNoEntry ? nullptr : &archive->entries[current];
}

void VyArchive::DirIterator::SkipForeign() {
    while (current != VyArchiveNoEntry && archive->entries[current].parent != directory)
        current = archive->entries[current].next;
}

VyArchive::DirIterator& VyArchive::DirIterator::operator++() {
    if (current != VyArchiveNoEntry) current = archive->entries[current].next;
    SkipForeign();
    return *this;
}

VyArchive::Iterator VyArchive::BeginIterator() {
    Iterator it;
    it.archive = this;
    if (entries == nullptr) return it;
    if (!listValid) CreateTraverseList();
    it.current = listHead;
    return it;
}

VyArchive::Iterator VyArchive::EndIterator() {
    Iterator it;
    it.archive = this;
    return it;
}

VyArchive::DirIterator VyArchive::BeginDirIterator(VyArchiveDataHeader* directory) {
    DirIterator it;
    it.archive = this;
    it.directory = directory == nullptr ? VyArchiveNoEntry : IndexOf(directory);
    if (entries == nullptr) return it;
    if (!listValid) CreateTraverseList();
    it.current = listHead;
    it.SkipForeign();
    return it;
}

VyArchive::DirIterator VyArchive::EndDirIterator(VyArchiveDataHeader* directory) {
    DirIterator it;
    it.archive = this;
    it.directory = directory == nullptr ? VyArchiveNoEntry : IndexOf(directory);
    return it;
}

char* VyArchive::GetFilePath(const VyArchiveDataHeader* entry, char* pcDest) {
    VYFE_FAIL_IF(entry == nullptr, nullptr, "FEHLER: Es wurde kein Objekt angegeben.\t\t\tVyArchive.GetFilePath");
    VYFE_FAIL_IF(pcDest == nullptr, nullptr, "FEHLER: Es gibt keinen Schreibpuffer pcDest.\t\t\tVyArchive.GetFilePath");
    const uint32_t index = IndexOf(entry);
    if (index == VyArchiveNoEntry) return nullptr;
    if (!listValid) CreateTraverseList();

    // the caller's buffer holds 512 bytes; a deeper path is cut there
    constexpr size_t kDestSize = 512;
    // names from the object up to the top directory, joined from the top
    std::vector<const char*> names{entries[index].name ? entries[index].name : ""};
    const uint32_t count = EntryCount();
    uint32_t steps = 0;
    for (uint32_t dir = entries[index].parent; dir != VyArchiveNoEntry && steps < count;
         dir = entries[dir].parent, ++steps)
        names.push_back(entries[dir].name ? entries[dir].name : "");
    std::string path;
    for (size_t i = names.size(); i-- > 0;) {
        path += names[i];
        if (i > 0) path += '\\';
    }
    const size_t length = std::min(path.size(), kDestSize - 1);
    std::memcpy(pcDest, path.data(), length);
    pcDest[length] = '\0';
    return pcDest;
}
