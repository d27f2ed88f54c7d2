/*
 * Tests the Huffman coder. It covers an exact 18-byte block, inputs given back unchanged without a
 * log line, and a block one byte longer than its input. It also covers the three header checks
 * with their messages, a hand-built tree whose codes run up to 255 bits, and round trips over
 * generated inputs.
 */
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// 10 × 'a', 5 × 'b', 2 × 'c' and 1 × 'd': 18 bytes with skewed counts.
Bytes TheEighteenBytes() {
    Bytes in(10, 0x61);
    in.insert(in.end(), 5, 0x62);
    in.insert(in.end(), 2, 0x63);
    in.push_back(0x64);
    return in;
}

TEST(HuffmanCoder, EighteenByteExampleIsExact) {
    TakeLogMessages();
    auto block = HuffmanCompress(TheEighteenBytes());
    ASSERT_TRUE(block);
    // Byte 2, 0x0C, is the block's own length of 12; the length-byte case below shows a block
    // whose size differs from it being rejected.
    EXPECT_EQ(ToHex(*block), "2A 02 0C 98 66 29 8C C8 00 54 B5 1D");
    EXPECT_EQ(TakeLogMessages(),
              std::vector<std::string>{
                  "INFO: Datenkompression (Huffman) vollständig (11/18)\t\t\tVyHuffman.VyHuffmanCommpress"});
    EXPECT_EQ(HuffmanDecompress(*block, 18), TheEighteenBytes());
}

TEST(HuffmanCoder, InputsThatDoNotShrinkComeBackUnchanged) {
    for (const Bytes& input :
         {FromText("abracadabra"), Bytes{}, Bytes{0x41}, Bytes(1000, 0x41), RandomBytes(4096, 3)}) {
        TakeLogMessages();
        EXPECT_FALSE(HuffmanCompress(input)) << input.size();
        EXPECT_TRUE(TakeLogMessages().empty());
    }
}

TEST(HuffmanCoder, BlockMayEndOneByteLongerThanItsInput) {
    auto block = HuffmanCompress(FromText("aaabab"));
    ASSERT_TRUE(block);
    // Byte 2 is 0x07, the seven bytes of the block, one more than the six-byte input, and the
    // block is still returned.
    EXPECT_EQ(ToHex(*block), "2A 02 07 98 8C 20 17");
    EXPECT_EQ(HuffmanDecompress(*block, 6), FromText("aaabab"));
}

TEST(HuffmanCoder, HeaderChecksRejectWithTheirMessages) {
    const Bytes good = FromHex("2A 02 0C 98 66 29 8C C8 00 54 B5 1D");
    struct Case {
        const char* name;
        Bytes block;
        std::string message;
    };
    Bytes wrongFileId = good;
    wrongFileId[0] = 0x2B;
    Bytes lzjId = good;
    lzjId[1] = 4;
    Bytes longer = good;
    longer.push_back(0);  // the length byte no longer matches
    const Case cases[] = {
        {"file id", wrongFileId, "FEHLER: Die Dateikennung stimmt nicht, es kann nicht dekomprimiert werden."},
        {"compression id", lzjId,
         "FEHLER: Die Kompressionskennung (4 != 2 (Huffman)) stimmt nicht, es kann nicht dekomprimiert werden."},
        {"length byte", longer, "FEHLER: Die Dateigrößen stimmen nicht überein, es kann nicht dekomprimiert werden."},
    };
    for (const Case& c : cases) {
        TakeLogMessages();
        EXPECT_FALSE(HuffmanDecompress(c.block, 18)) << c.name;
        EXPECT_EQ(TakeLogMessages(), std::vector<std::string>{c.message}) << c.name;
    }
}

TEST(HuffmanCoder, CodesLongerThanTheLookupTableDecode) {
    // A caterpillar tree: symbol i has the code of i one-bits and a zero,
    // the last symbol 255 one-bits.
    Bytes tree;
    uint32_t bitCount = 0;
    // Tree bits fill each byte from its top bit down. In preorder, a 1 is an inner node and a 0 is
    // a leaf followed by its eight value bits, most significant first.
    auto put = [&](unsigned bit) {
        if (bitCount % 8 == 0) tree.push_back(0);
        if (bit) tree.back() |= static_cast<uint8_t>(0x80u >> (bitCount % 8));
        ++bitCount;
    };
    // Gives 255 inner-node bits and 256 leaves of 9 bits each: 2559 bits in all, or 320 bytes
    // after the three header bytes.
    for (int s = 0; s < 256; ++s) {
        if (s < 255) put(1);
        put(0);
        for (int b = 7; b >= 0; --b) put((s >> b) & 1);
    }
    const Bytes message = {255, 0, 200, 254, 17, 255, 1};
    Bytes data;
    uint32_t dataBits = 0;
    auto putData = [&](unsigned bit) {
        if (dataBits % 8 == 0) data.push_back(0);
        // Data bits, unlike tree bits, fill each byte from the lowest bit up.
        if (bit) data.back() |= static_cast<uint8_t>(1u << (dataBits % 8));
        ++dataBits;
    };
    // The message needs 255 + 1 + 201 + 255 + 18 + 255 + 2 = 987 bits; value 255 takes 255
    // one-bits with no closing zero.
    for (uint8_t s : message) {
        for (int i = 0; i < s; ++i) putData(1);
        if (s < 255) putData(0);
    }
    Bytes block = {0x2A, 0x02, 0x00};
    block.insert(block.end(), tree.begin(), tree.end());
    // bitCount / 8 + 4 is the three header bytes plus the tree rounded up: here 319 + 4 = 323, so
    // the data starts right after the tree's last partial byte.
    block.resize(bitCount / 8 + 4, 0);
    block.insert(block.end(), data.begin(), data.end());
    // The cast keeps the low eight bits of the size: 323 + 124 = 447 here, giving 191.
    block[2] = static_cast<uint8_t>(block.size());
    EXPECT_EQ(HuffmanDecompress(block, static_cast<uint32_t>(message.size())), message);
}

TEST(HuffmanCoder, RoundTripsOverATableOfInputs) {
    const std::vector<std::pair<const char*, Bytes>> inputs = {
        {"two values", FromText("abbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")},
        {"text 1k", EnglishLikeText(1000, 1)},
        {"text 300k", EnglishLikeText(300000, 2)},
        {"skewed (codes past the lookup table)", Skewed(200000)},
        {"runs", Runs(100000, 4)},
        {"binary", OwnExecutable(1 << 20)},
        {"random values 0-15",
         [] {
             Bytes b = RandomBytes(50000, 9);
             for (auto& x : b) x &= 15;
             return b;
         }()},
    };
    for (const auto& [name, input] : inputs) {
        auto block = HuffmanCompress(input);
        ASSERT_TRUE(block) << name;
        // A block may exceed its input by one byte, as in the "aaabab" case, but by no more.
        EXPECT_LE(block->size(), input.size() + 1) << name;
        EXPECT_EQ(HuffmanDecompress(*block, static_cast<uint32_t>(input.size())), input) << name;
    }
}

}  // namespace
