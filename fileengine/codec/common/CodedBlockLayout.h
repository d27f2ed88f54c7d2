#pragma once
// Where the parts of a Huffman or LZJ block lie: the header, the code tree
// from treeStart, and the coded data, which starts in the byte after
// treeBits / 8 past the tree start (so a tree ending on a byte boundary is
// followed by one spare byte).
#include <cstdint>

namespace vyfe::codec {

inline uint32_t CodedDataStart(uint32_t treeStart, uint32_t treeBits) { return treeBits / 8 + treeStart + 1; }

// The coded data of a block read from outside; a tree reaching the end of
// the block leaves no data.
inline const uint8_t* CodedDataBegin(const uint8_t* block, uint32_t blockLength, uint32_t treeStart,
                                     uint32_t treeBits) {
    const uint64_t dataStart = CodedDataStart(treeStart, treeBits);
    return dataStart < blockLength ? block + dataStart : block + blockLength;
}

// Number of coded data bits a block read from outside holds.
inline uint64_t CodedDataBits(uint32_t blockLength, uint32_t treeStart, uint32_t treeBits) {
    const uint64_t dataStart = CodedDataStart(treeStart, treeBits);
    return dataStart < blockLength ? (blockLength - dataStart) * uint64_t{8} : 0;
}

// Sizes of a block whose coded data of dataBits bits starts at dataStart.
struct CodedBlockSize {
    uint64_t running;  // completed bytes only, as counted while coding
    uint64_t total;    // with the last, partly filled byte
};

inline CodedBlockSize MeasureCodedBlock(uint32_t dataStart, uint64_t dataBits) {
    const uint64_t running = dataStart + dataBits / 8;
    return {running, running + (dataBits % 8 != 0)};
}

// The running size grows with every input byte, so giving up as soon as it
// exceeds the input length is decided by its final value. A block may still
// end one byte longer than the input. The total must fit a 32-bit length.
inline bool CodedBlockPays(const CodedBlockSize& size, uint32_t inputLength) {
    return size.running <= inputLength && size.total <= UINT32_MAX;
}

}  // namespace vyfe::codec
