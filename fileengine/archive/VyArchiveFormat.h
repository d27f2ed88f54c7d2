#pragma once
// Byte layout of archive files: the 14-byte header and the 58-byte entries,
// read and written field by field in little-endian order.
#include <VyFileEngine/VyArchive.h>

#include "fileengine/util/VyByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace vyfe::archive {

inline constexpr char kMagic[6] = {'V', 'y', 'A', 'F', '2', '\0'};
inline constexpr char kPlaceholderName[] = "KKKKKK.VYAR";
inline constexpr uint32_t kPlaceholderNameLength = 11;
inline constexpr uint32_t kNewArchiveSize = VyArchiveHeaderSize + VyArchiveEntrySize + kPlaceholderNameLength;
// Largest number of directory levels a 255-character path can name.
inline constexpr uint32_t kMaxDirectoryDepth = 128;

using vyfe::bits::ReadU16;
using vyfe::bits::ReadU32;
using vyfe::bits::WriteU16;
using vyfe::bits::WriteU32;

void EncodeHeader(const VyArchiveHeader& header, uint8_t out[VyArchiveHeaderSize]);
void DecodeHeader(const uint8_t in[VyArchiveHeaderSize], VyArchiveHeader* header);
bool HasValidMagic(const VyArchiveHeader& header);

// The on-disk entry carries the name length in place of the name text.
void EncodeEntry(const VyArchiveDataHeader& entry, uint32_t nameLength, uint8_t out[VyArchiveEntrySize]);
// Decodes an entry; the name length goes to *nameLength and `name` is null.
void DecodeEntry(const uint8_t in[VyArchiveEntrySize], VyArchiveDataHeader* entry, uint32_t* nameLength);

void EncodeDate(const VyFileDate& date, uint8_t out[8]);
void DecodeDate(const uint8_t in[8], VyFileDate* date);

// The entry's reserved field as Unix attributes: little-endian u32 with the
// mode (type and permission bits) in bits 0-15, bits 16-30 zero and the
// marker bit 31. A field without exactly that shape carries no attributes.
inline constexpr uint32_t kAttributesMarker = 0x80000000u;
uint16_t DecodeAttributes(const VyArchiveDataHeader& entry);
void EncodeAttributes(VyArchiveDataHeader* entry, uint16_t mode);
// True when `mode` names a type and that type fits the entry.
bool AttributesFit(const VyArchiveDataHeader& entry, uint16_t mode);

// The 83 bytes of an empty archive: header, placeholder entry, its name.
void BuildNewArchiveImage(uint8_t out[kNewArchiveSize]);

// Fills a freshly created placeholder root entry (all other fields zero).
void MakePlaceholder(VyArchiveDataHeader* entry);

}  // namespace vyfe::archive
