#pragma once
// The three header bytes shared by Huffman and LZJ blocks: file id 0x2A,
// compression id, and the block length modulo 256.
#include <cstdint>

namespace vyfe::codec {

constexpr uint8_t kFileId = 0x2A;
constexpr uint8_t kCompressionIdHuffman = 2;
constexpr uint8_t kCompressionIdLZJ = 4;

// Checks file id, compression id and length byte in that order and logs the
// first mismatch. idMessage is the printf format naming the expected id.
// Only the bytes the block holds are checked; a block shorter than
// headerSize that passes them is rejected as truncated.
bool CheckCodedBlockHeader(const uint8_t* block, uint32_t compressedLength, uint32_t headerSize, uint8_t compressionId,
                           const char* idMessage);

// Allocates a block of blockSize bytes with room for the bit writer behind
// it, writes the three header bytes and clears the bytes from treeStart up to
// dataStart for the code tree. nullptr when memory is short.
uint8_t* StartCodedBlock(uint32_t blockSize, uint8_t compressionId, uint32_t treeStart, uint32_t dataStart);

}  // namespace vyfe::codec
