/*
 * Checks Sha256 against fixed message and digest pairs, from the empty message to a million bytes,
 * and checks that splitting the input over two Update calls at block and padding edges gives the
 * digest of a single call.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/common/Sha256.h"

namespace {
// One Update then FinishHex, giving the 64-character lowercase hex digest the expected strings are
// written in.
std::string HashOf(const std::string& text) {
    Sha256 hash;
    hash.Update(text.data(), text.size());
    return hash.FinishHex();
}

TEST(Sha256, KnownVectors) {
    struct Vector {
        std::string message;
        const char* digest;
    };
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqr"
         "stu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(HashOf(v.message), v.digest) << "message of " << v.message.size() << " bytes";
}

TEST(Sha256, PiecewiseUpdatesEqualOneUpdate) {
    std::string message;
    // Bytes i * 7 wrap through many values, so the message is not limited to text.
    for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 7));
    // Split points around the 64-byte block and the 56-byte padding edge.
    for (std::size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 128u, 299u}) {
        Sha256 hash;
        hash.Update(message.data(), split);
        hash.Update(message.data() + split, message.size() - split);
        EXPECT_EQ(hash.FinishHex(), HashOf(message)) << "split at " << split;
    }
    // Lengths around the padding edge.
    EXPECT_EQ(HashOf(std::string(55, 'x')).size(), 64u);
    // 55 bytes is the longest input whose padding fits one block, 56 the shortest that needs
    // another.
    EXPECT_NE(HashOf(std::string(55, 'x')), HashOf(std::string(56, 'x')));
}
}  // namespace
