#pragma once
#include <VyFileEngine/VyExport.h>
#include <cstdint>

// LZJ-coded blocks (compression id 4): back-references into the last 4095
// bytes, literals and references Huffman-coded with a tree in the block.

// Same contract as VyHuffmanCompress: a new block with *pLength set to its
// size, or pData itself with *pLength unchanged when coding does not pay.
VYFE_API unsigned char* VyLZJCompress(unsigned char* pData, uint32_t* pLength);

// Decodes a block into a new buffer of uUncompressedLength bytes, or returns
// nullptr for a rejected block.
VYFE_API unsigned char* VyLZJDecompress(const unsigned char* pIn, uint32_t uCompressedLength,
                                        uint32_t uUncompressedLength);
