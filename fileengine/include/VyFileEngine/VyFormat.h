#pragma once
// Storage format bits shared by archive entries, compressed single files and
// the format arguments of the store functions.
enum VyFormat : unsigned short {
    VyFormatEncrypted = 0x01,
    VyFormatHuffman = 0x02,
    VyFormatLZJ = 0x04,
};
