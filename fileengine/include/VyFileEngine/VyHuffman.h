#pragma once
#include <VyFileEngine/VyExport.h>
#include <cstdint>

// Huffman-coded blocks (compression id 2). The code tree travels inside the
// block; the caller keeps the uncompressed length.

// Compresses *pLength bytes at pData. Returns a new block (release it with
// _VyFE_Free) and sets *pLength to its size, or returns pData itself with
// *pLength unchanged when coding does not pay (also for empty input and for
// input made of a single byte value). Compare the result with pData before
// freeing anything.
VYFE_API unsigned char* VyHuffmanCompress(unsigned char* pData, uint32_t* pLength);

// Decodes a block into a new buffer of uUncompressedLength bytes (release it
// with _VyFE_Free), or returns nullptr for a rejected block; the reason goes
// to the log book.
VYFE_API unsigned char* VyHuffmanDecompress(const unsigned char* pIn, uint32_t uCompressedLength,
                                            uint32_t uUncompressedLength);
