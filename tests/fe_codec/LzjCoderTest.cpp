/*
 * Exercises the LZJ block coder from end to end. It checks the exact bytes and log line for a
 * small input, then the greedy parse and the length-field fitting on built parses. It also decodes
 * hand-made blocks, including bad back references, rejects altered headers, and round-trips varied
 * inputs. Blocks come from LZJCompress and are read back with LZJDecompress, which is given the
 * expected output length. TakeLogMessages is called before a checked call to drain earlier
 * messages, so the next call returns only the lines that call logged.
 */
#include "CodecTestSupport.h"

#include "fileengine/codec/lzj/LzjParse.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace codectest;

namespace {

// Concatenates unit times times; Repeat("abc", 14) gives the 42-byte input that several tests
// share.
Bytes Repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return FromText(s);
}

TEST(LzjCoder, AbcFourteenTimesIsExact) {
    TakeLogMessages();
    auto block = LZJCompress(Repeat("abc", 14));
    ASSERT_TRUE(block);
    EXPECT_EQ(ToHex(*block), "2A 04 10 44 EF 31 18 4C 60 CD C2 40 0C C5 40 09");
    EXPECT_EQ(TakeLogMessages(),
              std::vector<std::string>{"INFO: Datenkompression (LZJ) vollständig (15/42)\t\t\tVyLZJ.VyLZJCompress"});
    // Decoding needs the original length, here 3 * 14 = 42.
    EXPECT_EQ(LZJDecompress(*block, 42), Repeat("abc", 14));
}

TEST(LzjCoder, GreedyParsePrefersTheCloserOfEqualMatches) {
    const Bytes input = Repeat("abc", 14);
    // A match may not reach the position being coded, so at 3 the match from 0 copies 3 bytes, at
    // 6 it copies 6 and at 12 it copies 12. At 24 only 18 bytes remain, and positions 0, 3 and 6
    // all give 18, so the closest, 6, wins with distance 18.
    vyfe::codec::lzj::LzjParse parse = vyfe::codec::lzj::ParseGreedy(input.data(), 42);
    std::vector<std::pair<uint32_t, uint32_t>> refs;  // distance, copied bytes
    for (const auto& r : parse.references) refs.push_back({r.distance, r.lengthCode + 2});
    EXPECT_EQ(refs, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 3}, {6, 6}, {12, 12}, {18, 18}}));
    // Distance fields must hold 18, and 2^4 = 16 is too small, so 5 bits are needed.
    EXPECT_EQ(parse.distanceBits, 5u);
    vyfe::codec::lzj::FitReferences(input.data(), parse);
    // The largest length code is 18 - 2 = 16, which needs 5 bits; with four references the
    // narrowing threshold 4 / 8 is 0, so no excess is tolerated and the width stays.
    EXPECT_EQ(parse.lengthBits, 5u);
}

TEST(LzjCoder, RunOfZerosStartsWithThreeLiteralsThenDoublingReferences) {
    const Bytes zeros(200, 0);
    // Positions 1 and 2 can match only 1 and 2 bytes before reaching themselves, so they stay
    // literals. From 3 on, each match copies everything before it, which doubles the length: 3 + 3
    // + 6 + ... + 96 ends at 192. The last 8 bytes match equally from many places, and the
    // closest, 184, wins.
    vyfe::codec::lzj::LzjParse parse = vyfe::codec::lzj::ParseGreedy(zeros.data(), 200);
    EXPECT_EQ(parse.counts[0], 3u);  // only the three leading bytes are literals
    std::vector<uint32_t> lengths;
    for (const auto& r : parse.references) {
        lengths.push_back(r.lengthCode + 2);
        EXPECT_EQ(r.distance, r.lengthCode + 2) << "a match never reaches into its own position";
    }
    EXPECT_EQ(lengths, (std::vector<uint32_t>{3, 6, 12, 24, 48, 96, 8}));
    auto block = LZJCompress(zeros);
    ASSERT_TRUE(block);
    EXPECT_EQ(LZJDecompress(*block, 200), zeros);
}

// Builds an LZJ block by hand with D = 5 and L = 1 and the tree
// 11 (11 [0 'x'] [0 'y']) [10]: codes x = 00, y = 01, reference = 1. The tree
// takes 24 bits, so one zero byte separates it from the data at byte 8.
Bytes HandMadeBlock(const std::vector<std::pair<char, uint32_t>>& items) {
    // Header bytes as the reference LZJ coder lays them out: byte 2 receives the block size at the
    // end, and byte 3 packs D - 1 in the high nibble and L - 1 in the low one. The tree bytes and
    // the zero separator follow.
    Bytes block = {0x2A, 0x04, 0x00, (5 - 1) * 16 + (1 - 1), 0xF3, 0xC1, 0xE6, 0x00};
    uint32_t bits = 0;
    Bytes data;
    // Appends the n low bits of v, least significant first; bits keeps counting across calls, and
    // a new zero byte is opened whenever it reaches a multiple of 8.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i, ++bits) {
            if (bits % 8 == 0) data.push_back(0);
            if ((v >> i) & 1) data.back() |= static_cast<uint8_t>(1u << (bits % 8));
        }
    };
    for (auto [kind, value] : items) {
        if (kind == 'x')
            put(0b00, 2);
        else if (kind == 'y')
            put(0b10, 2);  // first step 0, second step 1
        else {
            // A reference is its one-bit code 1, then the L = 1 length field from bit 8 of value,
            // then the D = 5 distance field from the low bits.
            put(1, 1);
            put(value >> 8, 1);
            put(value & 0xFF, 5);
        }  // value = lengthField << 8 | distanceField
    }
    block.insert(block.end(), data.begin(), data.end());
    // Stores the total size of header, tree and data as one byte.
    block[2] = static_cast<uint8_t>(block.size());
    return block;
}

TEST(LzjCoder, DistanceFieldZeroReachesTwoToTheDBack) {
    std::vector<std::pair<char, uint32_t>> items = {{'y', 0}};
    // With 31 x's the reference sits at position 32, so distance 32 lands exactly on the leading
    // y.
    items.insert(items.end(), 31, {'x', 0});
    items.push_back({'r', (1u << 8) | 0});  // 3 bytes from 32 back: y x x
    // Length field 1 means 1 + 2 = 3 bytes, so the output has 32 + 3 = 35 bytes.
    auto out = LZJDecompress(HandMadeBlock(items), 35);
    ASSERT_TRUE(out);
    Bytes expected = {'y'};
    expected.insert(expected.end(), 31, 'x');
    expected.insert(expected.end(), {'y', 'x', 'x'});
    EXPECT_EQ(*out, expected);
    // Keeping y and 30 x's moves the reference to position 31.
    items.resize(31);
    items.push_back({'r', (1u << 8) | 0});  // 32 back from position 31: before the start
    TakeLogMessages();
    // The expected length 31 + 3 = 34 fits, so only the distance makes this fail, and the failure
    // is logged.
    EXPECT_FALSE(LZJDecompress(HandMadeBlock(items), 34));
    EXPECT_EQ(TakeLogMessages(),
              std::vector<std::string>{
                  "FEHLER: Ein Rückverweis zeigt vor den Anfang der Daten, es kann nicht dekomprimiert werden."});
}

TEST(LzjCoder, ReferencePastTheExpectedLengthIsRejectedSilently) {
    std::vector<std::pair<char, uint32_t>> items(4, {'x', 0});
    items.push_back({'r', (1u << 8) | 2});  // 3 bytes, but only 2 remain
    TakeLogMessages();
    // With length 6 the third copied byte would fall past the end; this case fails without any log
    // line, unlike the distance check.
    EXPECT_FALSE(LZJDecompress(HandMadeBlock(items), 6));
    EXPECT_TRUE(TakeLogMessages().empty());
    // Seven bytes leave room for 4 literals plus 3 copied x's.
    EXPECT_EQ(LZJDecompress(HandMadeBlock(items), 7), Bytes(7, 'x'));
}

TEST(LzjCoder, HeaderChecksRejectWithTheirMessages) {
    Bytes block = *LZJCompress(Repeat("abc", 14));
    // Each copy of the valid block alters one header byte: byte 1, then byte 0, then the low bit
    // of size byte 2.
    Bytes huffmanId = block;
    huffmanId[1] = 2;
    TakeLogMessages();
    EXPECT_FALSE(LZJDecompress(huffmanId, 42));
    EXPECT_EQ(TakeLogMessages(),
              std::vector<std::string>{
                  "FEHLER: Die Kompressionskennung (2 != 4 (LZJ)) stimmt nicht, es kann nicht dekomprimiert werden."});
    Bytes wrongId = block;
    wrongId[0] = 0;
    EXPECT_FALSE(LZJDecompress(wrongId, 42));
    Bytes wrongLength = block;
    // Flipping the low bit makes the stored size differ from the block's real length by one.
    wrongLength[2] ^= 1;
    EXPECT_FALSE(LZJDecompress(wrongLength, 42));
    EXPECT_EQ(TakeLogMessages(),
              (std::vector<std::string>{
                  "FEHLER: Die Dateikennung stimmt nicht, es kann nicht dekomprimiert werden.",
                  "FEHLER: Die Dateigrößen stimmen nicht überein, es kann nicht dekomprimiert werden."}));
}

// Every 3-byte string over 16 letters exactly once (a de Bruijn sequence):
// nothing repeats, yet 4 bits per letter make it shrink.
Bytes NoThreeByteRepeat() {
    // With k = 16 letters and n = 3, the cyclic sequence has 16^3 = 4096 letters.
    const int k = 16, n = 3;
    std::vector<int> a(k * n, 0);
    Bytes seq;
    // Recursive construction: a holds the current word, t is the position being filled and p is
    // the period of the prefix; a word's first p letters are emitted when p divides n.
    std::function<void(int, int)> db = [&](int t, int p) {
        if (t > n) {
            if (n % p == 0)
                for (int j = 1; j <= p; ++j) seq.push_back(static_cast<uint8_t>('a' + a[j]));
            return;
        }
        a[t] = a[t - p];
        db(t + 1, p);
        for (int j = a[t - p] + 1; j < k; ++j) {
            a[t] = j;
            db(t + 1, t);
        }
    };
    db(1, 1);
    // Repeating the first two letters turns the windows that wrap around the cycle into plain
    // windows, giving 4098 bytes.
    seq.push_back(seq[0]);
    seq.push_back(seq[1]);
    return seq;
}

TEST(LzjCoder, BlockWithoutReferencesCarriesFFAsFieldWidths) {
    const Bytes input = NoThreeByteRepeat();
    ASSERT_EQ(input.size(), 4098u);
    auto block = LZJCompress(input);
    ASSERT_TRUE(block);
    // With no reference, D stays 1 and L stays 0, so (D - 1) * 16 + (L - 1) wraps in unsigned
    // arithmetic to 0xFF in the byte.
    EXPECT_EQ((*block)[3], 0xFF);
    EXPECT_EQ(LZJDecompress(*block, 4098), input);
}

TEST(LzjCoder, RoundTripsOverATableOfInputs) {
    // Inputs cover short periods, long runs, text, a period just inside the 4095-byte window,
    // skewed byte frequencies and an executable.
    const std::vector<std::pair<const char*, Bytes>> inputs = {
        {"abc", Repeat("abc", 30)},
        {"text 1k", EnglishLikeText(1000, 1)},
        {"text 300k", EnglishLikeText(300000, 2)},
        {"runs 1M", Runs(1 << 20, 4)},
        {"zeros 1M", Bytes(1 << 20, 0)},
        {"period 5", Periodic(100000, 5, 3)},
        {"period 4095", Periodic(100000, 4095, 3)},
        {"skewed", Skewed(100000)},
        {"binary", OwnExecutable(1 << 20)},
    };
    // Each input must compress and decode back to itself given its size; the name labels the
    // failing case.
    for (const auto& [name, input] : inputs) {
        auto block = LZJCompress(input);
        ASSERT_TRUE(block) << name;
        EXPECT_EQ(LZJDecompress(*block, static_cast<uint32_t>(input.size())), input) << name;
    }
}

TEST(LzjCoder, RandomDataDoesNotShrink) {
    // Random bytes are expected to push the output past the input size, which makes the coder give
    // up.
    EXPECT_FALSE(LZJCompress(RandomBytes(10000, 5)));
    // Empty input, one byte and two equal bytes leave fewer than two tree leaves, which also gives
    // up; the second 7 cannot match because a match stops before its own position.
    EXPECT_FALSE(LZJCompress(Bytes{}));
    EXPECT_FALSE(LZJCompress(Bytes{7}));
    EXPECT_FALSE(LZJCompress(Bytes{7, 7}));
    // Random data repeating every 4096 bytes: every repeat lies one byte
    // beyond the window.
    EXPECT_FALSE(LZJCompress(Periodic(100000, 4096, 3)));
}

}  // namespace

namespace {

// Narrowing the length field: with 80 short references, one reference that
// is 9 bytes too long for 5 bits is tolerated (9 < 81 / 8), so L = 5; longer
// references are then split, and one or two bytes too many become literals.
TEST(LzjCoder, LengthFieldIsNarrowedAndLongReferencesSplit) {
    using vyfe::codec::lzj::BackReference;
    Bytes data(2000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 251);
    vyfe::codec::lzj::LzjParse parse;
    for (uint32_t i = 0; i < 79; ++i) parse.references.push_back({10 * i, 5, 1});
    parse.references.push_back({1000, 7, 40});  // 42 bytes
    // Symbol 256 counts references; FitReferences must raise this count for each split.
    parse.counts[256] = 80;
    // Code 40 needs 6 bits. At 5 bits the excess 40 - 31 = 9 is below 80 / 8 = 10, so L = 5; at 4
    // bits the excess of 25 is not. The 42 bytes then split into 33 bytes (code 31) at 1000 and 9
    // bytes (code 7) at 1000 + 33.
    vyfe::codec::lzj::FitReferences(data.data(), parse);
    EXPECT_EQ(parse.lengthBits, 5u);
    ASSERT_EQ(parse.references.size(), 81u);
    const BackReference first = parse.references[79], rest = parse.references[80];
    EXPECT_EQ(std::make_tuple(first.position, first.distance, first.lengthCode), std::make_tuple(1000u, 7u, 31u));
    EXPECT_EQ(std::make_tuple(rest.position, rest.distance, rest.lengthCode), std::make_tuple(1033u, 7u, 7u));
    EXPECT_EQ(parse.counts[256], 81u);

    // Length codes of top and top + 1 (32 and 33 for L = 5) keep 31 and turn
    // their last one or two bytes into literals.
    vyfe::codec::lzj::LzjParse edge;
    // The threshold is 163 / 8 = 20. The excess over 31 is 1 + 2 + 2 = 5, so L = 5; at 4 bits the
    // excess would be 17 + 18 + 18 = 53.
    for (uint32_t i = 0; i < 160; ++i) edge.references.push_back({10 * i, 5, 1});
    edge.references.push_back({1700, 3, 32});
    edge.references.push_back({1800, 3, 33});
    edge.references.push_back({1900, 3, 33});
    FitReferences(data.data(), edge);
    ASSERT_EQ(edge.lengthBits, 5u);
    for (size_t i = 160; i < 163; ++i) EXPECT_EQ(edge.references[i].lengthCode, 31u);
    // The values i % 251 at 1733, 1833, 1834 and 1933 all differ, and no literal was counted
    // before, so each count of 1 pins one byte that became a literal.
    EXPECT_EQ(edge.counts[data[1733]], 1u);  // the 34th byte of the first
    EXPECT_EQ(edge.counts[data[1833]], 1u);
    EXPECT_EQ(edge.counts[data[1834]], 1u);
    EXPECT_EQ(edge.counts[data[1933]], 1u);
}

}  // namespace
