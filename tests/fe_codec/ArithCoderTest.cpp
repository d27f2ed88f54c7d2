/*
 * Tests the arithmetic coder through the codectest wrappers. It covers the frequency header the
 * coder writes, the switch from compact per-value records to a full 256-count table, and a table
 * passed outside the block. It also covers the cases that give the input back and the decoder's
 * refusal of damaged tables and lengths. Round trips decompress with the original length and
 * compare the result against the input.
 */
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// Little-endian 32-bit read. The top byte is widened to uint32_t first because a uint8_t promotes
// to int, and shifting 0x80 or more left by 24 would overflow int.
uint32_t Le32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST(ArithCoder, ThreeValuesGiveThreeCompactRecords) {
    Bytes input;
    // Of the 300 bytes, the 30 multiples of 10 are 'z', the 90 other multiples of 3 (100 less the
    // 10 multiples of 30) are 'a', and the remaining 180 are 'm'.
    for (int i = 0; i < 300; ++i) input.push_back(i % 10 == 0 ? 'z' : i % 3 == 0 ? 'a' : 'm');
    auto block = ArithCompress(input);
    ASSERT_TRUE(block);
    ASSERT_GT(block->size(), 16u);
    // Expected layout: byte 0 counts the distinct values, then five bytes per value in ascending
    // order (the value, then its Le32 count), so three records end at byte 16, where the coded
    // data begins.
    EXPECT_EQ((*block)[0], 3);
    EXPECT_EQ((*block)[1], 'a');
    EXPECT_EQ((*block)[6], 'm');
    EXPECT_EQ((*block)[11], 'z');
    EXPECT_EQ(Le32(*block, 2) + Le32(*block, 7) + Le32(*block, 12), 300u);
    EXPECT_EQ(Le32(*block, 12), 30u);
    EXPECT_EQ((*block)[16], 0) << "the first coded byte is the initial pending byte";
    EXPECT_EQ(ArithDecompress(*block, 300), input);
}

TEST(ArithCoder, ManyValuesUseTheFullTable) {
    struct Case {
        int distinct;
        uint8_t byteZero;
        bool full;
    };
    // Compact records cost 1 + 5n bytes, and the full table read below costs 1 + 4 × 256 = 1025.
    // At 204 values the records need 1021 bytes and at 205 they would need 1026, which is the
    // point where the cases expect the full table.
    for (const Case c : {Case{204, 204, false}, Case{205, 205, true}, Case{256, 255, true}}) {
        Bytes input;
        for (int rep = 0; rep < 60; ++rep)
            for (int v = 0; v < c.distinct; ++v) input.push_back(static_cast<uint8_t>(v < 8 ? 0 : v));
        // a skew so the data shrinks: value 0 dominates
        input.insert(input.end(), 40000, 0);
        // Values 1 to 7 were folded to 0 above, so each appears once here and the distinct count
        // still equals c.distinct.
        for (int v = 1; v < 8 && v < c.distinct; ++v) input.push_back(static_cast<uint8_t>(v));
        auto block = ArithCompress(input);
        ASSERT_TRUE(block) << c.distinct;
        EXPECT_EQ((*block)[0], c.byteZero) << c.distinct;
        if (c.full) {
            uint64_t sum = 0;
            for (int s = 0; s < 256; ++s) sum += Le32(*block, 1 + 4 * s);
            EXPECT_EQ(sum, input.size());
        }
        EXPECT_EQ(ArithDecompress(*block, static_cast<uint32_t>(input.size())), input) << c.distinct;
    }
}

TEST(ArithCoder, CallerTableTravelsOutsideTheBlock) {
    const Bytes input = EnglishLikeText(20000, 8);
    uint32_t table[256] = {};
    for (uint8_t b : input) ++table[b];
    auto withTable = ArithCompress(input, table);
    auto withHeader = ArithCompress(input);
    ASSERT_TRUE(withTable && withHeader);
    // The block made without a caller table is expected to be a header followed by exactly the
    // block made with the table, so the size difference is the header alone.
    const size_t header = withHeader->size() - withTable->size();
    EXPECT_EQ(Bytes(withHeader->begin() + static_cast<long>(header), withHeader->end()), *withTable);
    EXPECT_EQ(ArithDecompress(*withTable, 20000, table), input);
}

TEST(ArithCoder, OutputThatWouldReachTheInputLengthGivesTheInputBack) {
    // Short inputs: the flush alone would make the block as long as the input.
    for (const Bytes& input : {Bytes{1}, Bytes{1, 2}, Bytes{5, 5, 5}, Bytes{}, RandomBytes(5000, 2)})
        EXPECT_FALSE(ArithCompress(input)) << input.size();
    const uint32_t tableOfOne[256] = {1};
    EXPECT_FALSE(ArithCompress(Bytes{0}, tableOfOne));
    EXPECT_FALSE(ArithCompress(Bytes{0, 0}, tableOfOne));
}

TEST(ArithCoder, CallerTableThatCannotCodeTheInputGivesTheInputBack) {
    const Bytes input = EnglishLikeText(5000, 1);
    uint32_t missing[256] = {};
    missing[' '] = 5000;  // every other letter has no count
    EXPECT_FALSE(ArithCompress(input, missing));
    uint32_t tooLarge[256];
    for (auto& c : tooLarge) c = 1000;  // sums far beyond the input length
    EXPECT_FALSE(ArithCompress(input, tooLarge));
}

TEST(ArithCoder, RoundTripsOverATableOfInputs) {
    const std::vector<std::pair<const char*, Bytes>> inputs = {
        {"text 1k", EnglishLikeText(1000, 1)},
        {"text 300k", EnglishLikeText(300000, 2)},
        {"runs 1M", Runs(1 << 20, 4)},
        {"almost all zero",
         [] {
             Bytes b(100000, 0);
             b[500] = 1;
             b[99999] = 2;
             return b;
         }()},
        {"skewed", Skewed(200000)},
        {"binary", OwnExecutable(1 << 20)},
        {"8 MiB text", EnglishLikeText(8 << 20, 5)},
    };
    for (const auto& [name, input] : inputs) {
        auto block = ArithCompress(input);
        // ADD_FAILURE with continue, rather than ASSERT, so one input that fails to shrink does
        // not hide the results for the rest.
        if (!block) {
            ADD_FAILURE() << name << " did not shrink";
            continue;
        }
        EXPECT_LT(block->size(), input.size()) << name;
        EXPECT_EQ(ArithDecompress(*block, static_cast<uint32_t>(input.size())), input) << name;
    }
}

TEST(ArithCoder, InputsFarBeyondTwoToThe23BytesComeBackUnchanged) {
    // range / length reaches 0 once the length exceeds the coder's range,
    // and the coder then gives up.
    Bytes sixteenLetters = RandomBytes(24 << 20, 3);
    // Folding onto 16 letters leaves data that codes in about four bits a byte, so the refusal
    // comes from the 24 MiB length (three times 2^23), not from data that cannot shrink.
    for (auto& b : sixteenLetters) b = static_cast<uint8_t>('a' + b % 16);
    EXPECT_FALSE(ArithCompress(sixteenLetters));
}

TEST(ArithCoder, DamagedTablesAndDataAreRejected) {
    const Bytes input = EnglishLikeText(3000, 3);
    const Bytes block = *ArithCompress(input);
    TakeLogMessages();
    EXPECT_FALSE(ArithDecompress(Bytes{}, 10));
    EXPECT_FALSE(ArithDecompress(Bytes(block.begin(), block.begin() + 4), 3000));  // table cut short
    EXPECT_FALSE(ArithDecompress(Bytes{0, 0, 0, 0}, 10));                          // no counts at all
    EXPECT_EQ(TakeLogMessages(),
              (std::vector<std::string>{
                  "FEHLER: Der komprimierte Block ist zu kurz, es kann nicht dekomprimiert werden.",
                  "FEHLER: Der komprimierte Block ist zu kurz, es kann nicht dekomprimiert werden.",
                  "FEHLER: Die Häufigkeitstabelle ist unbrauchbar, es kann nicht dekomprimiert werden."}));
    // The header's counts sum to 3000, one more than this declared length.
    EXPECT_FALSE(ArithDecompress(block, 2999)) << "counts summing beyond the length do not fit";
    EXPECT_EQ(ArithDecompress(block, 3000), input);
}

}  // namespace
