// The library's compressors against the straightforward reference ones:
// every output byte must agree, and so must the decision to give up.
#include "CodecTestSupport.h"
#include "ReferenceCoders.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// A named test input; the name labels failures.
struct Input {
    std::string name;
    Bytes bytes;
};

// Folds random bytes onto the first values letters from 'a', which fixes the alphabet size.
Bytes SmallAlphabet(size_t size, uint32_t seed, uint8_t values) {
    Bytes b = RandomBytes(size, seed);
    for (auto& x : b) x = static_cast<uint8_t>('a' + x % values);
    return b;
}

std::vector<Input> InputTable() {
    std::vector<Input> inputs;
    // Sizes 1 to 7 probe the smallest inputs and the give-up path; 4095, 4096 and 4097 sit at the
    // LZJ window size.
    for (size_t size : {1, 2, 3, 4, 5, 6, 7, 17, 100, 1000, 4095, 4096, 4097, 65536, 1 << 20})
        inputs.push_back({"random " + std::to_string(size), RandomBytes(size, static_cast<uint32_t>(size))});
    for (size_t size : {1, 3, 10, 60, 500, 4000, 5000, 20000, 262144})
        inputs.push_back({"text " + std::to_string(size), EnglishLikeText(size, static_cast<uint32_t>(size))});
    for (size_t size : {9, 50, 3000, 9000, 100000})
        inputs.push_back({"four letters " + std::to_string(size), SmallAlphabet(size, 11, 4)});
    for (size_t size : {300, 70000})
        inputs.push_back({"sixteen letters " + std::to_string(size), SmallAlphabet(size, 12, 16)});
    inputs.push_back({"runs 12k", Runs(12000, 2)});
    inputs.push_back({"zeros 20000", Bytes(20000, 0)});
    inputs.push_back({"zeros 200", Bytes(200, 0)});
    inputs.push_back({"period 3", Periodic(30000, 3, 1)});
    // Periods 4094 and 4095 fall just inside the window, where the repeats are reachable.
    inputs.push_back({"period 4094", Periodic(20000, 4094, 1)});
    inputs.push_back({"period 4095", Periodic(20000, 4095, 1)});
    inputs.push_back({"skewed", Skewed(60000)});
    inputs.push_back({"binary", OwnExecutable(200000)});
    inputs.push_back({"aaabab", FromText("aaabab")});
    inputs.push_back({"abracadabra", FromText("abracadabra")});
    return inputs;
}

// Compares the decision to give up first, then the size, then the content; EXPECT_TRUE on ==
// reports only the input name on failure, not the whole vectors.
void ExpectSame(const std::optional<Bytes>& expected, const std::optional<Bytes>& actual, const std::string& name) {
    ASSERT_EQ(expected.has_value(), actual.has_value()) << name;
    if (expected) {
        ASSERT_EQ(expected->size(), actual->size()) << name;
        EXPECT_TRUE(*expected == *actual) << name;
    }
}

TEST(ReferenceIdentity, HuffmanMatchesTheReference) {
    for (const Input& in : InputTable())
        ExpectSame(reference::HuffmanCompress(in.bytes), HuffmanCompress(in.bytes), in.name);
}

TEST(ReferenceIdentity, LZJMatchesTheReference) {
    for (const Input& in : InputTable()) ExpectSame(reference::LZJCompress(in.bytes), LZJCompress(in.bytes), in.name);
}

TEST(ReferenceIdentity, ArithMatchesTheReference) {
    for (const Input& in : InputTable()) {
        // Each input is coded twice: once with its counts written into the output, and once with
        // an external table of the exact counts, where no count table is written.
        ExpectSame(reference::ArithCompress(in.bytes, nullptr), ArithCompress(in.bytes), in.name);
        uint32_t table[256] = {};
        for (uint8_t b : in.bytes) ++table[b];
        ExpectSame(reference::ArithCompress(in.bytes, table), ArithCompress(in.bytes, table), in.name + " (table)");
    }
}

}  // namespace
