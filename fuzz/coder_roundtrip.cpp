// Compress-then-decompress through all three coders and the cipher: every
// block decodes back to its input, blocks never exceed the allowed size, and
// an input that comes back keeps its length.
#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyResult.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Compress = unsigned char* (*)(unsigned char*, uint32_t*);
using Decompress = unsigned char* (*)(const unsigned char*, uint32_t, uint32_t);

// Aborting makes libFuzzer record the input as a crash.
void Check(bool ok) {
    if (!ok) std::abort();
}

// The input is taken by value because compressors take a non-const pointer; the copy detects
// whether a compressor altered it.
void RoundTrip(Compress compress, Decompress decompress, std::vector<uint8_t> input, uint32_t maxGrowth) {
    const std::vector<uint8_t> original = input;
    uint32_t length = static_cast<uint32_t>(input.size());
    unsigned char* block = compress(input.data(), &length);
    Check(input == original);
    // Getting the input pointer back means the data was left uncompressed; its length must then be
    // unchanged, and nothing is freed.
    if (block == input.data()) {
        Check(length == input.size());
        return;
    }
    // Huffman and LZJ may add at most one byte; the arithmetic coder may add none.
    Check(length <= input.size() + maxGrowth);
    unsigned char* back = decompress(block, length, static_cast<uint32_t>(input.size()));
    Check(back != nullptr);
    Check(std::memcmp(back, original.data(), original.size()) == 0);
    _VyFE_Free(back);
    _VyFE_Free(block);
}

// These adapters give the arithmetic coder the Compress and Decompress shapes, with a null table.
unsigned char* ArithCompressCounted(unsigned char* data, uint32_t* length) {
    return VyArithCompress(nullptr, data, length);
}
unsigned char* ArithDecompressCounted(const unsigned char* block, uint32_t size, uint32_t length) {
    return VyArithDecompress(nullptr, block, size, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> input(data, data + size);
    RoundTrip(VyHuffmanCompress, VyHuffmanDecompress, input, 1);
    RoundTrip(VyLZJCompress, VyLZJDecompress, input, 1);
    RoundTrip(ArithCompressCounted, ArithDecompressCounted, input, 0);

    // Cipher: the first bytes (up to a zero) are the password.
    if (size > 1) {
        // split runs from 0 to size - 1, so the text is never empty. Example: size 10 with data[0]
        // = 23 gives a 3-byte password and 7 bytes of text.
        const size_t split = data[0] % size;
        std::vector<char> password(data, data + split);
        password.push_back('\0');
        std::vector<uint8_t> text(data + split, data + size);
        const std::vector<uint8_t> before = text;
        VyFE_CryptObject(text.data(), password.data(), static_cast<int32_t>(text.size()));
        // The cipher applied a second time with the same password must restore the text.
        VyFE_CryptObject(text.data(), password.data(), static_cast<int32_t>(text.size()));
        Check(text == before);
    }
    return 0;
}
