// Compressed single files, the three coders and the cipher on plain
// buffers, hashes and the random source.
#include <VyFileEngine/VyFileEngine.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Sample() {
    std::string text;
    for (int i = 0; text.size() < 4000; ++i) text += "ring " + std::to_string(i % 17) + " of the old oak; ";
    text.resize(4000);
    return text;
}

}  // namespace

int main() {
    const std::string text = Sample();

    // A compressed single file ("VyFF1"): write any VyFile's content with a
    // coder, read it back decoded (verify: check the stored checksum).
    VyFile file;
    file.OpenMemory(const_cast<char*>(text.data()), static_cast<unsigned>(text.size()), true);
    if (file.CloseFile("bark.vyf", VyFormatLZJ) != VyResultOk) return 1;
    VyFile packed;
    if (packed.OpenCompressedFile("bark.vyf", true) != VyResultOk) return 1;
    std::printf("bark.vyf: %u bytes on disk, %u decoded, same: %s\n", VyFE_GetFileSize(const_cast<char*>("bark.vyf")),
                packed.GetSize(), std::memcmp(packed.GetBuffer(), text.data(), text.size()) == 0 ? "yes" : "no");
    packed.CloseFile();

    // The coders on plain buffers. Each returns a new block (free it with
    // _VyFE_Free) or the input pointer itself when coding does not pay, so
    // compare before freeing. The caller keeps the decoded length.
    std::vector<unsigned char> input(text.begin(), text.end());
    const uint32_t length = static_cast<uint32_t>(input.size());
    struct Coder {
        const char* name;
        unsigned char* (*compress)(unsigned char*, uint32_t*);
        unsigned char* (*decompress)(const unsigned char*, uint32_t, uint32_t);
    } coders[] = {{"huffman", VyHuffmanCompress, VyHuffmanDecompress}, {"lzj", VyLZJCompress, VyLZJDecompress}};
    for (const Coder& coder : coders) {
        uint32_t size = length;
        unsigned char* block = coder.compress(input.data(), &size);
        if (block == input.data()) {
            std::printf("%s: does not pay\n", coder.name);
            continue;
        }
        unsigned char* back = coder.decompress(block, size, length);
        std::printf("%s: %u -> %u bytes, round trip %s\n", coder.name, length, size,
                    back != nullptr && std::memcmp(back, input.data(), length) == 0 ? "ok" : "FAILED");
        _VyFE_Free(back);
        _VyFE_Free(block);
    }
    // The arithmetic coder without a table stores its counts in the block.
    uint32_t size = length;
    unsigned char* block = VyArithCompress(nullptr, input.data(), &size);
    if (block != input.data()) {
        unsigned char* back = VyArithDecompress(nullptr, block, size, length);
        std::printf("arith: %u -> %u bytes, round trip %s\n", length, size,
                    back != nullptr && std::memcmp(back, input.data(), length) == 0 ? "ok" : "FAILED");
        _VyFE_Free(back);
        _VyFE_Free(block);
    }
    // Input of one byte value: the block would not be shorter.
    unsigned char same[64];
    std::memset(same, 'a', sizeof same);
    uint32_t sameSize = sizeof same;
    std::printf("huffman on 64 equal bytes returns the input: %s\n",
                VyHuffmanCompress(same, &sameSize) == same ? "yes" : "no");

    // The cipher works in place; applying it again restores the data. It is
    // an obfuscation, not strong encryption (docs/object-cipher.md).
    char secret[] = "meet at the spruce";
    VyFE_CryptObject(reinterpret_cast<unsigned char*>(secret), "pw", 18);
    std::printf("ciphered differs: %s\n", std::strcmp(secret, "meet at the spruce") != 0 ? "yes" : "no");
    VyFE_CryptObject(reinterpret_cast<unsigned char*>(secret), "pw", 18);
    std::printf("deciphered: %s\n", secret);

    // Hashes: 64-bit FNV-1a, the checksum of archive objects.
    std::printf("hash64(\"oak\") = %016" PRIx64 "\n", VyFE_CreateHash64("oak"));
    std::printf("hash32(\"oak\") = %08" PRIx32 "\n", VyFE_CreateHash32("oak", 3));

    // The random source: the same seed gives the same sequence. The cipher
    // reseeds it, so draw after ciphering, not across it.
    VyFE_MTSRand(2024);
    const int a = VyFE_MTRandom(1, 6), b = VyFE_MTRandom(1, 6);
    VyFE_MTSRand(2024);
    const int c = VyFE_MTRandom(1, 6), d = VyFE_MTRandom(1, 6);
    std::printf("dice after seeding twice: %d %d / %d %d, repeatable: %s\n", a, b, c, d,
                a == c && b == d ? "yes" : "no");
    std::printf("a float in [0, 1]: %s\n", [] {
        const float f = VyFE_MTRandom(0.0f, 1.0f);
        return f >= 0.0f && f <= 1.0f ? "yes" : "no";
    }());
    return 0;
}
