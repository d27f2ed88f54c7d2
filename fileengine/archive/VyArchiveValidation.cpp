/*
 * Decides whether a directory table may be walked, returning null or the first reason it is
 * refused. ValidateTable runs the checks in a fixed order. CheckLinks first proves that every
 * left, right and directory-child index lies inside the table, which lets the later checks index
 * entries without bounds tests. CheckTreeShape then walks the tree from entry 0 and counts the
 * files it reaches, and that count must match the caller's fileCount.
 */
#include "fileengine/archive/VyArchiveValidation.h"

#include "fileengine/archive/VyArchiveFormat.h"

#include <vector>

namespace vyfe::archive {
namespace {

bool HasCoderBits(const VyArchiveDataHeader& entry) { return (entry.flags & (VyFormatHuffman | VyFormatLZJ)) != 0; }

const char* CheckLinks(const VyArchiveDataHeader* entries, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const VyArchiveDataHeader& e = entries[i];
        // Index 0 is the root, so a link value of 0 passes here and the tree walk reads it as no
        // link.
        if (e.left >= count || e.right >= count) return "Verweis ausserhalb der Tabelle";
        // A directory's offset is a byte position in the table and must fall on an entry boundary:
        // an offset of three entry sizes names entry 3 and needs a count above 3.
        if (e.IsDirectory() && (e.offset % VyArchiveEntrySize != 0 || e.offset / VyArchiveEntrySize >= count))
            return "Ordnerverweis ausserhalb der Tabelle";
    }
    return nullptr;
}

const char* CheckDataRanges(const VyArchiveDataHeader* entries, uint32_t count, uint32_t fileSize) {
    for (uint32_t i = 0; i < count; ++i) {
        const VyArchiveDataHeader& e = entries[i];
        if (e.IsDirectory()) continue;
        // The sum is taken in 64 bits so that a large offset plus a large size cannot wrap around
        // and slip under fileSize.
        if (static_cast<uint64_t>(e.offset) + e.storedSize > fileSize) return "Datenbereich ausserhalb der Datei";
        // Without a coder bit the content is stored at its own length, so both sizes must agree.
        if (!HasCoderBits(e) && e.storedSize != e.decodedSize) return "widersprüchliche Größenangaben";
    }
    return nullptr;
}

struct PendingEntry {
    uint32_t index;
    uint32_t depth;
};

// Every entry may be reached once at most: a second visit means a cycle or
// two parents sharing one subtree.
const char* CheckTreeShape(const VyArchiveDataHeader* entries, uint32_t count, uint32_t* filesFound) {
    std::vector<bool> visited(count, false);
    std::vector<PendingEntry> pending{{0, 0}};
    *filesFound = 0;
    while (!pending.empty()) {
        const PendingEntry at = pending.back();
        pending.pop_back();
        // Stopping on a revisit also keeps a looping table from running this walk forever.
        if (visited[at.index]) return "Zyklus im Verzeichnisbaum";
        visited[at.index] = true;
        const VyArchiveDataHeader& e = entries[at.index];
        if (e.name == nullptr) return "Eintrag ohne Namen";
        if (!e.IsDirectory() && !e.IsPlaceholder()) ++*filesFound;
        if (e.left != 0) pending.push_back({e.left, at.depth});
        if (e.right != 0) pending.push_back({e.right, at.depth});
        if (e.IsDirectory() && e.offset != 0) {
            // Only stepping into a directory's children adds a level; left and right siblings keep
            // their parent's depth.
            if (at.depth + 1 > kMaxDirectoryDepth) return "Ordner zu tief verschachtelt";
            pending.push_back({e.offset / VyArchiveEntrySize, at.depth + 1});
        }
    }
    return nullptr;
}

}  // namespace

const char* ValidateTable(const VyArchiveDataHeader* entries, uint32_t count, uint32_t fileSize, uint32_t fileCount) {
    if (count == 0) return "leere Tabelle";
    if (const char* reason = CheckLinks(entries, count)) return reason;
    if (const char* reason = CheckDataRanges(entries, count, fileSize)) return reason;
    uint32_t filesFound = 0;
    if (const char* reason = CheckTreeShape(entries, count, &filesFound)) return reason;
    // A table reduced to its root entry is written with a count of 1.
    const bool singleRoot = count == 1 && fileCount == 1;
    // For example, a one-entry table with fileCount 1 passes even when that entry is a directory
    // and filesFound is 0.
    if (filesFound != fileCount && !singleRoot) return "Dateianzahl stimmt nicht";
    return nullptr;
}

}  // namespace vyfe::archive
