/*
 * Checks the 64- and 32-bit hashes against fixed values, both with an explicit length and in the
 * text form that takes none.
 */
#include <VyFileEngine/VyHash.h>

#include <gtest/gtest.h>

namespace {

TEST(Hash, KnownValues) {
    EXPECT_EQ(VyFE_CreateHash64("", 0), 0x84222325CBF29CE4ull);
    EXPECT_EQ(VyFE_CreateHash64(""), 0x84222325CBF29CE4ull);
    EXPECT_EQ(VyFE_CreateHash64("abc", 3), 0x7BAB84F7414251ACull);
    EXPECT_EQ(VyFE_CreateHash64("abc"), 0x7BAB84F7414251ACull);
    EXPECT_EQ(VyFE_CreateHash32("abc", 3), 0x3AE9D55Bu);
    // The text form of the 32-bit hash equals the low 32 bits of the 64-bit hash of "abc", while
    // the form with a length gives another value.
    EXPECT_EQ(VyFE_CreateHash32("abc"), 0x414251ACu);
}

TEST(Hash, BytesAreTakenUnsignedAndTheTextFormStopsAtTheTerminator) {
    const unsigned char high[] = {0xFF, 0x80, 0x00, 0x41};
    uint64_t h = 0x84222325CBF29CE4ull;
    // Each byte is taken as 0 to 255, xored in, and the state multiplied, so 0xFF must not act as
    // -1.
    for (unsigned char b : high) h = (h ^ b) * 0x100000001B3ull;
    EXPECT_EQ(VyFE_CreateHash64(high, 4), h);
    // The text form stops at the 0x00, after 2 bytes.
    EXPECT_EQ(VyFE_CreateHash64(high), VyFE_CreateHash64(high, 2));
    EXPECT_NE(VyFE_CreateHash64(high, 4), VyFE_CreateHash64(high, 2));
}

}  // namespace
