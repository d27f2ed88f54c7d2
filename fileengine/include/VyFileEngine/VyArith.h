#pragma once
#include <VyFileEngine/VyExport.h>
#include <cstdint>

// Order-0 arithmetic (range) coding of a byte block.
//
// pTable: 256 counts, one per byte value, or nullptr. Without a table the
// coder counts the input and stores the table at the head of the block; with
// one, the same table must be passed to VyArithDecompress.

// Returns a new block with *pLength set to its size, or pData itself with
// *pLength unchanged when the output would not be shorter than the input (or
// the caller's table cannot code the input).
VYFE_API unsigned char* VyArithCompress(const uint32_t* pTable, unsigned char* pData, uint32_t* pLength);

// Decodes a block into a new buffer of uUncompressedLength bytes, or returns
// nullptr for a rejected block.
VYFE_API unsigned char* VyArithDecompress(const uint32_t* pTable, const unsigned char* pIn, uint32_t uCompressedLength,
                                          uint32_t uUncompressedLength);
