// Rebalancing and compaction of the directory table before every rewrite:
// each level is written in descending name order with its middle entry as
// the root, the levels below follow, unreachable entries and the placeholder
// root entry are dropped, and directory sizes become totals.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/util/VyFailIf.h"

#include <cstdlib>
#include <vector>

class VyArchiveTreeOptimizer {
public:
    VyArchiveTreeOptimizer(VyArchive& archive, uint32_t capacity) : archive_(archive), sorted_(capacity) {
        const uint32_t count = archive.EntryCount();
        levelMembers_.resize(static_cast<size_t>(count) + 1);
        // bucket the list entries by parent once, in list order (descending);
        // the index `count` collects the top level
        for (uint32_t at = archive.listHead; at != VyArchiveNoEntry; at = archive.entries[at].next) {
            const VyArchiveDataHeader& e = archive.entries[at];
            if (e.IsPlaceholder()) continue;
            const uint32_t parent = e.parent == VyArchiveNoEntry ? count : e.parent;
            levelMembers_[parent].push_back(at);
        }
        kept_.assign(count, false);
    }

    // Returns the new position of the top level's root, VyArchiveNoEntry when it is 0.
    uint32_t Run() { return RebuildLevel(archive_.entries[0].parent); }

    std::vector<VyArchiveDataHeader>& Sorted() { return sorted_; }
    uint32_t Fill() const { return fill_; }
    bool Kept(uint32_t oldIndex) const { return kept_[oldIndex]; }

private:
    struct Range {
        uint32_t count, low, high;
    };

    // OptimizeTreeRekursiv: one level and, recursively, the levels below.
    uint32_t RebuildLevel(uint32_t parentIndex) {
        const uint32_t first = fill_;
        WriteTreeToSortedList(parentIndex);
        const uint32_t k = fill_ - first;
        const uint32_t mid = first + k / 2;
        AssignLinks(first, k);
        for (uint32_t pos = first; pos < first + k; ++pos) {
            if (!sorted_[pos].IsDirectory() || sorted_[pos].offset == 0) continue;
            // the level is the one the first child's parent names: after a
            // directory at entry 0 was renamed, its children still name entry 0
            const uint32_t firstChild = sorted_[pos].offset / VyArchiveEntrySize;
            if (firstChild >= archive_.EntryCount()) {
                sorted_[pos].offset = 0;
                continue;
            }
            uint32_t level = archive_.entries[firstChild].parent;
            if (level == VyArchiveNoEntry) level = oldIndexAt_[pos];
            const uint32_t childRoot = RebuildLevel(level);
            sorted_[pos].offset = childRoot == VyArchiveNoEntry ? 0 : childRoot * VyArchiveEntrySize;
        }
        return mid == 0 ? VyArchiveNoEntry : mid;
    }

    void WriteTreeToSortedList(uint32_t parentIndex) {
        const uint32_t bucket = parentIndex == VyArchiveNoEntry ? archive_.EntryCount() : parentIndex;
        for (uint32_t oldIndex : levelMembers_[bucket]) {
            if (fill_ >= sorted_.size()) return;
            sorted_[fill_] = archive_.entries[oldIndex];
            oldIndexAt_.push_back(oldIndex);
            kept_[oldIndex] = true;
            ++fill_;
        }
    }

    // Balanced links over positions first .. first + k - 1 with an explicit
    // range stack; a left link to position 0 is marked as VyArchiveNoEntry.
    void AssignLinks(uint32_t first, uint32_t k) {
        std::vector<Range> stack{{k, first, first + k}};
        while (!stack.empty()) {
            const Range r = stack.back();
            stack.pop_back();
            if (r.count == 0) continue;
            if (r.count == 1) {
                sorted_[r.low].left = sorted_[r.low].right = 0;
                continue;
            }
            const uint32_t m = r.low + r.count / 2;
            uint32_t left = r.low + (r.count / 2) / 2;
            uint32_t right = m + 1 + (r.high - m - 1) / 2;
            if (right >= r.high) right = 0;
            if (left == 0) left = VyArchiveNoEntry;
            sorted_[m].left = left;
            sorted_[m].right = right;
            // processed in this order: the lower range first, then the upper
            stack.push_back({r.high - m - 1, m + 1, r.high});
            stack.push_back({r.count / 2, r.low, m});
        }
    }

    VyArchive& archive_;
    std::vector<VyArchiveDataHeader> sorted_;
    std::vector<std::vector<uint32_t>> levelMembers_;
    std::vector<uint32_t> oldIndexAt_;
    std::vector<bool> kept_;
    uint32_t fill_ = 0;
};

VyResult VyArchive::OptimizeTree() {
    VYFE_FAIL_IF(entries == nullptr, VyResultError,
                 "FEHLER: Fehlerhafter Baum soll optimiert werden.\t\t\tVyArchive.OptimizeTree");
    if (!listValid) CreateTraverseList();
    const uint32_t count = EntryCount();

    header.fileCount = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].IsDirectory()) entries[i].storedSize = entries[i].decodedSize = 0;

    uint32_t listed = 0;
    for (uint32_t at = listHead; at != VyArchiveNoEntry; at = entries[at].next) {
        ++listed;
        const VyArchiveDataHeader& e = entries[at];
        if (e.IsDirectory() || e.name == nullptr || e.IsPlaceholder()) continue;
        ++header.fileCount;
        uint32_t steps = 0;
        for (uint32_t dir = e.parent; dir != VyArchiveNoEntry && steps < count; dir = entries[dir].parent, ++steps) {
            entries[dir].storedSize += e.storedSize;
            entries[dir].decodedSize += e.decodedSize;
        }
    }

    if (listed == 1) {
        for (uint32_t i = 1; i < count; ++i) std::free(entries[i].name);
        header.tableSize = VyArchiveEntrySize;
        header.fileCount = 1;
        return VyResultOk;
    }
    if (entries[0].IsPlaceholder()) --listed;

    VyArchiveTreeOptimizer optimizer(*this, listed);
    const uint32_t b = optimizer.Run();
    std::vector<VyArchiveDataHeader>& sorted = optimizer.Sorted();
    const uint32_t n = optimizer.Fill();
    if (b != VyArchiveNoEntry && b < n) {
        std::swap(sorted[0], sorted[b]);
        for (uint32_t pos = 0; pos < n; ++pos) {
            if (sorted[pos].left == VyArchiveNoEntry) {
                sorted[pos].left = b;
                break;
            }
        }
    }

    for (uint32_t i = 0; i < count; ++i)
        if (!optimizer.Kept(i)) std::free(entries[i].name);
    for (uint32_t pos = 0; pos < n; ++pos) entries[pos] = sorted[pos];
    header.tableSize = n * VyArchiveEntrySize;
    listValid = false;
    return VyResultOk;
}
