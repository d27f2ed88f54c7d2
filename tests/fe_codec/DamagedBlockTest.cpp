// Damaged or hostile blocks that pass the header checks: the decoders must
// reject them (no result, a log entry) without touching memory outside their
// buffers; valid blocks are unaffected.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

using namespace codectest;

namespace {

const std::string kBrokenTree = "FEHLER: Der Codebaum ist beschädigt, es kann nicht dekomprimiert werden.";
const std::string kTruncated = "FEHLER: Die komprimierten Daten enden vorzeitig, es kann nicht dekomprimiert werden.";

// Fixes the length byte after the block was changed.
Bytes Sealed(Bytes block) {
    block[2] = static_cast<uint8_t>(block.size());
    return block;
}

TEST(DamagedBlocks, HuffmanBlockCutShortIsRejected) {
    const Bytes input = EnglishLikeText(5000, 1);
    const Bytes block = *HuffmanCompress(input);
    for (size_t keep : {size_t{3}, size_t{5}, block.size() / 2, block.size() - 1}) {
        TakeLogMessages();
        EXPECT_FALSE(HuffmanDecompress(Sealed(Bytes(block.begin(), block.begin() + static_cast<long>(keep))), 5000))
            << keep;
        const auto log = TakeLogMessages();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0] == kTruncated || log[0] == kBrokenTree) << log[0];
    }
    TakeLogMessages();
    EXPECT_FALSE(HuffmanDecompress(Bytes{0x2A, 0x02}, 5));
    EXPECT_EQ(
        TakeLogMessages(),
        std::vector<std::string>{"FEHLER: Der komprimierte Block ist zu kurz, es kann nicht dekomprimiert werden."});
}

// A block that ends inside its header still gets the header checks for the
// bytes it has, in their order; only a block that passes them is too short.
TEST(DamagedBlocks, ShortBlocksAreCheckedByteByByteBeforeTheyCountAsTooShort) {
    const std::string tooShort = "FEHLER: Der komprimierte Block ist zu kurz, es kann nicht dekomprimiert werden.";
    const std::string fileId = "FEHLER: Die Dateikennung stimmt nicht, es kann nicht dekomprimiert werden.";
    const std::string sizes = "FEHLER: Die Dateigrößen stimmen nicht überein, es kann nicht dekomprimiert werden.";
    struct Case {
        bool lzj;
        Bytes block;
        std::string message;
    };
    const Case cases[] = {
        {false, {}, tooShort},
        {false, {0x2B}, fileId},
        {false, {0x2A}, tooShort},
        {false,
         {0x2A, 0x04},
         "FEHLER: Die Kompressionskennung (4 != 2 (Huffman)) stimmt nicht, es kann nicht dekomprimiert werden."},
        {true, {0x2B, 0x04, 0x03}, fileId},
        {true,
         {0x2A, 0x02, 0x03},
         "FEHLER: Die Kompressionskennung (2 != 4 (LZJ)) stimmt nicht, es kann nicht dekomprimiert werden."},
        {true, {0x2A, 0x04, 0x07}, sizes},
        {true, {0x2A, 0x04, 0x03}, tooShort},
    };
    for (const Case& c : cases) {
        TakeLogMessages();
        EXPECT_FALSE(c.lzj ? LZJDecompress(c.block, 5) : HuffmanDecompress(c.block, 5)) << ToHex(c.block);
        EXPECT_EQ(TakeLogMessages(), std::vector<std::string>{c.message}) << ToHex(c.block);
    }
}

TEST(DamagedBlocks, HuffmanTreesThatCannotDecodeAreRejected) {
    struct Case {
        const char* name;
        Bytes block;
    };
    const Case cases[] = {
        // 0 01000001: a lone leaf has no code
        {"one leaf", Sealed({0x2A, 0x02, 0, 0x20, 0x80, 0xFF})},
        // 1 0 01000001 0 01000001: the same byte value twice
        {"symbol twice", Sealed({0x2A, 0x02, 0, 0x90, 0x48, 0x20, 0xFF})},
        // only inner nodes: the tree never ends inside the block
        {"endless inner nodes", Sealed(Bytes(40, 0xFF))},
    };
    for (const Case& c : cases) {
        Bytes block = c.block;
        block[0] = 0x2A;
        block[1] = 0x02;
        block = Sealed(block);
        TakeLogMessages();
        EXPECT_FALSE(HuffmanDecompress(block, 4)) << c.name;
        EXPECT_EQ(TakeLogMessages(), std::vector<std::string>{kBrokenTree}) << c.name;
    }
}

TEST(DamagedBlocks, LzjBlockCutShortOrFlippedNeverOverruns) {
    const Bytes input = EnglishLikeText(20000, 2);
    const Bytes block = *LZJCompress(input);
    for (size_t keep = 4; keep < block.size(); keep += block.size() / 7)
        EXPECT_FALSE(LZJDecompress(Sealed(Bytes(block.begin(), block.begin() + static_cast<long>(keep))), 20000));
    // Flipped bits decode to something or are rejected; either way nothing
    // outside the buffers is touched (the sanitizer build watches).
    for (size_t at = 3; at < block.size(); at += 97) {
        Bytes flipped = block;
        flipped[at] ^= 0x10;
        auto out = LZJDecompress(flipped, 20000);
        if (out) {
            EXPECT_EQ(out->size(), 20000u);
        }
    }
}

TEST(DamagedBlocks, ArithDataFlipsNeverOverrun) {
    const Bytes input = EnglishLikeText(20000, 3);
    const Bytes block = *ArithCompress(input);
    for (size_t at = 0; at < block.size(); at += 101) {
        Bytes flipped = block;
        flipped[at] ^= 0x40;
        auto out = ArithDecompress(flipped, 20000);
        if (out) {
            EXPECT_EQ(out->size(), 20000u);
        }
    }
    // A cut block reads 0xFF beyond its end: it decodes to something or is
    // rejected, but never reads outside.
    ArithDecompress(Bytes(block.begin(), block.begin() + static_cast<long>(block.size() / 2)), 20000);
}

TEST(DamagedBlocks, ZeroLengthOutputNeedsNoData) {
    const Bytes block = *HuffmanCompress(EnglishLikeText(1000, 1));
    EXPECT_EQ(HuffmanDecompress(block, 0), Bytes{});
    const Bytes lzj = *LZJCompress(EnglishLikeText(1000, 1));
    EXPECT_EQ(LZJDecompress(lzj, 0), Bytes{});
}

// Address-space limits exist only on POSIX systems.
#if !defined(_WIN32)
// Caps this process's address space at what it uses now plus 512 MiB, so
// reserving a gigabyte fails (under the sanitizers as well).
void CapAddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string line;
    unsigned long long usedKiB = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) usedKiB = std::strtoull(line.c_str() + 7, nullptr, 10);
    const rlim_t cap = static_cast<rlim_t>((usedKiB + 512ull * 1024) * 1024);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
}

// A header can declare any length; what the data of a block can give is
// bounded (one byte per bit of the shortest byte code, 2^L + 1 bytes per
// reference). A length beyond that is refused before the output block is
// reserved: run in a child whose address space could not hold it.
TEST(DamagedBlocksDeathTest, LengthsTheDataCannotGiveAreRefusedWithoutReservingThem) {
    struct Case {
        const char* what;
        bool lzj;
        Bytes block;
        uint32_t length;
    };
    const Case cases[] = {
        {"huffman, largest length", false, *HuffmanCompress(EnglishLikeText(5000, 3)), 0xFFFFFFFFu},
        {"huffman, one gigabyte", false, *HuffmanCompress(EnglishLikeText(5000, 3)), 1u << 30},
        {"lzj, largest length", true, *LZJCompress(Runs(20000, 4)), 0xFFFFFFFFu},
        {"lzj, one gigabyte", true, *LZJCompress(EnglishLikeText(20000, 5)), 1u << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                CapAddressSpace();
                TakeLogMessages();
                const auto out = c.lzj ? LZJDecompress(c.block, c.length) : HuffmanDecompress(c.block, c.length);
                std::exit(!out && TakeLogMessages() == std::vector<std::string>{kTruncated} ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
#endif

// The bound is exact for a block whose codes are all one bit long: every
// data bit is one byte, and one byte more cannot be there.
TEST(DamagedBlocks, TheLengthBoundLetsEveryRealBlockThrough) {
    Bytes twoValues = RandomBytes(4000, 6);
    for (uint8_t& b : twoValues) b = static_cast<uint8_t>('a' + (b & 1));
    const Bytes block = *HuffmanCompress(twoValues);
    EXPECT_EQ(HuffmanDecompress(block, 4000), twoValues);
    const size_t dataBits = (block.size() - 6) * 8;  // header 3, tree 19 bits, data from byte 6
    ASSERT_EQ(dataBits, 4000u);
    TakeLogMessages();
    EXPECT_FALSE(HuffmanDecompress(block, 4001));
    EXPECT_EQ(TakeLogMessages(), std::vector<std::string>{kTruncated});
    for (const Bytes& input : {EnglishLikeText(30000, 7), Runs(30000, 8), Skewed(30000), Periodic(30000, 77, 9)}) {
        EXPECT_EQ(LZJDecompress(*LZJCompress(input), 30000), input);
        EXPECT_EQ(HuffmanDecompress(*HuffmanCompress(input), 30000), input);
    }
}

}  // namespace
