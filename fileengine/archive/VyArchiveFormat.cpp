/*
 * Converts the archive header, dates and table entries between their in-memory structs and fixed
 * byte layouts. It also packs a 16-bit mode into an entry's reserved bytes behind a marker, and
 * builds a new empty archive: the header, one placeholder entry and its name. Encoders and
 * decoders share their offsets, so a change to one must be mirrored in the other.
 */
#include "fileengine/archive/VyArchiveFormat.h"

#include <cstring>

namespace vyfe::archive {

// Layout: 6 magic bytes, the table size at offset 6, the file count at offset 10.
void EncodeHeader(const VyArchiveHeader& header, uint8_t out[VyArchiveHeaderSize]) {
    std::memcpy(out, header.magic, 6);
    WriteU32(out + 6, header.tableSize);
    WriteU32(out + 10, header.fileCount);
}

void DecodeHeader(const uint8_t in[VyArchiveHeaderSize], VyArchiveHeader* header) {
    std::memcpy(header->magic, in, 6);
    header->tableSize = ReadU32(in + 6);
    header->fileCount = ReadU32(in + 10);
}

bool HasValidMagic(const VyArchiveHeader& header) { return std::memcmp(header.magic, kMagic, 6) == 0; }

// Second, minute, hour and month take one byte each; day and year are 16-bit values at offsets 4
// and 6.
void EncodeDate(const VyFileDate& date, uint8_t out[8]) {
    out[0] = date.second;
    out[1] = date.minute;
    out[2] = date.hour;
    out[3] = date.month;
    WriteU16(out + 4, date.day);
    WriteU16(out + 6, date.year);
}

void DecodeDate(const uint8_t in[8], VyFileDate* date) {
    date->second = in[0];
    date->minute = in[1];
    date->hour = in[2];
    date->month = in[3];
    date->day = ReadU16(in + 4);
    date->year = ReadU16(in + 6);
}

// The name length comes first and the date sits at offset 6. The 64-bit checksum is split into a
// low half at 50 and a high half at 54.
void EncodeEntry(const VyArchiveDataHeader& entry, uint32_t nameLength, uint8_t out[VyArchiveEntrySize]) {
    WriteU32(out + 0, nameLength);
    WriteU16(out + 4, entry.flags);
    EncodeDate(entry.writeTime, out + 6);
    WriteU32(out + 14, entry.storedSize);
    WriteU32(out + 18, entry.left);
    WriteU32(out + 22, entry.right);
    WriteU32(out + 26, entry.offset);
    WriteU32(out + 30, entry.decodedSize);
    WriteU32(out + 34, entry.previous);
    WriteU32(out + 38, entry.next);
    WriteU32(out + 42, entry.parent);
    std::memcpy(out + 46, entry.reserved, 4);  // zero unless attributes were set
    WriteU32(out + 50, static_cast<uint32_t>(entry.checksum));
    WriteU32(out + 54, static_cast<uint32_t>(entry.checksum >> 32));
}

void DecodeEntry(const uint8_t in[VyArchiveEntrySize], VyArchiveDataHeader* entry, uint32_t* nameLength) {
    *nameLength = ReadU32(in + 0);
    // The name is not among the fixed bytes; only its length comes back here.
    entry->name = nullptr;
    entry->flags = ReadU16(in + 4);
    DecodeDate(in + 6, &entry->writeTime);
    entry->storedSize = ReadU32(in + 14);
    entry->left = ReadU32(in + 18);
    entry->right = ReadU32(in + 22);
    entry->offset = ReadU32(in + 26);
    entry->decodedSize = ReadU32(in + 30);
    // previous, next and parent are rebuilt in memory; readers ignore them
    entry->previous = VyArchiveNoEntry;
    entry->next = VyArchiveNoEntry;
    entry->parent = VyArchiveNoEntry;
    std::memcpy(entry->reserved, in + 46, 4);
    entry->checksum = static_cast<uint64_t>(ReadU32(in + 50)) | (static_cast<uint64_t>(ReadU32(in + 54)) << 32);
}

uint16_t DecodeAttributes(const VyArchiveDataHeader& entry) {
    const uint32_t field = ReadU32(entry.reserved);
    // The top 16 bits must equal the marker, otherwise there are no attributes. A mode whose type
    // does not suit the entry also reads as 0.
    if ((field & 0xFFFF0000u) != kAttributesMarker) return 0;
    const uint16_t mode = static_cast<uint16_t>(field);
    return AttributesFit(entry, mode) ? mode : 0;
}

void EncodeAttributes(VyArchiveDataHeader* entry, uint16_t mode) {
    // Mode 0 clears the field rather than storing the marker alone.
    WriteU32(entry->reserved, mode == 0 ? 0u : (kAttributesMarker | mode));
}

bool AttributesFit(const VyArchiveDataHeader& entry, uint16_t mode) {
    const uint16_t type = mode & VyModeTypeMask;
    if (entry.IsPlaceholder()) return false;
    if (entry.IsDirectory()) return type == VyModeDirectory;
    return type == VyModeRegular || type == VyModeSymlink;
}

void MakePlaceholder(VyArchiveDataHeader* entry) {
    std::memset(entry->reserved, 0, sizeof entry->reserved);
    entry->flags = VyEntryPlaceholder;
    entry->storedSize = 0;
    entry->decodedSize = 0;
    entry->offset = 0;
    entry->checksum = 0;
}

void BuildNewArchiveImage(uint8_t out[kNewArchiveSize]) {
    VyArchiveHeader header{};
    std::memcpy(header.magic, kMagic, 6);
    // The new table holds just the placeholder, so its size is one entry and its file count is 0.
    header.tableSize = VyArchiveEntrySize;
    header.fileCount = 0;
    EncodeHeader(header, out);

    VyArchiveDataHeader placeholder{};
    placeholder.flags = VyEntryPlaceholder;
    EncodeEntry(placeholder, kPlaceholderNameLength, out + VyArchiveHeaderSize);
    std::memcpy(out + VyArchiveHeaderSize + VyArchiveEntrySize, kPlaceholderName, kPlaceholderNameLength);
}

}  // namespace vyfe::archive
