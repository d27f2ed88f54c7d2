/*
 * Checks VyFE_CryptObject, which XORs data in place with a key stream from the shared VyFE_MTSRand
 * / VyFE_MTRandom generator seeded from the password. ExpectedCipher rebuilds that stream
 * independently, and Crypt runs the library call on a copy. Each key byte depends only on the seed
 * and the draw order, so a second call with the same password undoes the first. Further tests pin
 * the one-character, 256-character, empty, zero-length and null cases, and check that the call
 * leaves the generator reseeded.
 */
#include "CodecTestSupport.h"

#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyRandom.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace codectest;

namespace {

// The key stream written out from its definition: seed from the password,
// then per byte a password position j in 0 .. m and a key byte k.
Bytes ExpectedCipher(Bytes data, const std::string& password) {
    // Only the length modulo 256 counts: 300 gives m = 44, and 256 gives m = 0.
    const size_t m = password.size() % 256;
    // Characters are read as signed char, so bytes from 0x80 up add negative terms. The seed is
    // the first character plus the products of neighbouring characters up to index m - 1.
    int64_t seed = static_cast<signed char>(password.c_str()[0]);
    for (size_t i = 1; i < m; ++i)
        seed += int64_t{static_cast<signed char>(password[i - 1])} * static_cast<signed char>(password[i]);
    VyFE_MTSRand(static_cast<int>(static_cast<uint32_t>(seed)));
    for (auto& b : data) {
        // j may equal m; for passwords shorter than 256 characters that index reads the
        // terminating zero, so the key byte is k alone.
        const int j = VyFE_MTRandom(0, static_cast<int>(m));
        const int k = VyFE_MTRandom(0, 255);
        b ^= static_cast<uint8_t>(k ^ static_cast<uint8_t>(password.c_str()[j]));
    }
    return data;
}

Bytes Crypt(Bytes data, const char* password) {
    EXPECT_EQ(VyFE_CryptObject(data.data(), password, static_cast<int32_t>(data.size())), VyResultOk);
    return data;
}

TEST(ObjectCipher, SecondApplicationRestoresTheData) {
    const Bytes original = EnglishLikeText(5000, 4);
    for (const char* password : {"x", "Geheim",
                                 "\xC3\xBC"
                                 "ber-Passwort mit Umlaut"}) {
        // Each password must change the text and restore it on the second pass; the last password
        // starts with UTF-8 bytes above 0x7F.
        const Bytes once = Crypt(original, password);
        EXPECT_NE(once, original) << password;
        EXPECT_EQ(Crypt(once, password), original) << password;
    }
}

TEST(ObjectCipher, EmptyPasswordLeavesTheDataAsItIs) {
    // Seed 0 leaves the random source all zero: every key byte is 0.
    const Bytes original = EnglishLikeText(500, 4);
    EXPECT_EQ(Crypt(original, ""), original);
}

TEST(ObjectCipher, KeyStreamFollowsThePasswordSeed) {
    const Bytes data = RandomBytes(1000, 6);
    const std::string longPassword(300, 'q');
    std::string mixed = longPassword;
    mixed[0] = 'A';
    mixed[44] = '\xE9';  // position m = 300 % 256 is a real character
    // The passwords cover one character, plain text, high bytes with negative signed values, and
    // 300 characters, where m wraps to 44.
    for (const std::string& password :
         {std::string("x"), std::string("Kennwort"), std::string("\xC3\xBC\xFF\x80"), mixed}) {
        const Bytes expected = ExpectedCipher(data, password);
        EXPECT_EQ(Crypt(data, password.c_str()), expected) << password.size();
    }
}

TEST(ObjectCipher, OneCharacterPasswordUsesTheCharacterOrTheTerminator) {
    const Bytes zeros(4000, 0);
    const Bytes key = Crypt(zeros, "x");
    // For "x", m = 1 and the seed loop adds nothing, so the seed is 'x'; j = 1 picks the
    // terminator and leaves k unmasked.
    VyFE_MTSRand('x');
    int usedCharacter = 0, usedTerminator = 0;
    for (uint8_t b : key) {
        const int j = VyFE_MTRandom(0, 1);
        const int k = VyFE_MTRandom(0, 255);
        EXPECT_EQ(b, static_cast<uint8_t>(k ^ (j ? 0 : 'x')));
        ++(j ? usedTerminator : usedCharacter);
    }
    // Both indices must turn up often in 4000 bytes, so that each branch is shown to occur.
    EXPECT_GT(usedCharacter, 1000);
    EXPECT_GT(usedTerminator, 1000);
}

TEST(ObjectCipher, PasswordOf256CharactersActsLikeItsFirstCharacterWithOneDrawPerByte) {
    std::string password(256, 'b');
    password[0] = 'Z';
    const Bytes zeros(100, 0);
    const Bytes key = Crypt(zeros, password.c_str());
    // m = 256 % 256 = 0, so the seed is 'Z' alone and every byte is masked with the first
    // character.
    VyFE_MTSRand('Z');
    for (uint8_t b : key) EXPECT_EQ(b, static_cast<uint8_t>(VyFE_MTRandom(0, 255) ^ 'Z'));
}

TEST(ObjectCipher, LengthZeroStillLogsAndReseeds) {
    VyFE_MTSRand(12345);
    VyFE_MTRandom(0, 1000);
    TakeLogMessages();
    Bytes nothing;
    // A non-null pointer with length 0 writes nothing, yet the call still logs.
    EXPECT_EQ(VyFE_CryptObject(reinterpret_cast<unsigned char*>(&nothing), "ab", 0), VyResultOk);
    EXPECT_EQ(TakeLogMessages(),
              std::vector<std::string>{"INFO: Daten werden verschlüsselt.\t\t\tVyFile.VyFE_CryptObject"});
    // A draw moved the generator before the call. Matching the freshly seeded stream afterwards
    // shows that the call reseeded it and drew nothing.
    const int afterCall = VyFE_MTRandom(0, 1 << 30);
    VyFE_MTSRand('a');  // seed of "ab": 'a', m = 2 adds 'a' * 'b'
    VyFE_MTSRand('a' + 'a' * 'b');
    EXPECT_EQ(afterCall, VyFE_MTRandom(0, 1 << 30));
}

TEST(ObjectCipher, MissingPasswordOrDataChangesNothing) {
    Bytes data = FromText("unverändert");
    const Bytes before = data;
    TakeLogMessages();
    // A null password and then null data each return VyResultOk and log their own error, and the
    // bytes stay untouched.
    EXPECT_EQ(VyFE_CryptObject(data.data(), nullptr, static_cast<int32_t>(data.size())), VyResultOk);
    EXPECT_EQ(VyFE_CryptObject(nullptr, "pw", 10), VyResultOk);
    EXPECT_EQ(data, before);
    EXPECT_EQ(TakeLogMessages(), (std::vector<std::string>{"FEHLER: Ohne Passwort kann nicht verschlüsselt werden.",
                                                           "FEHLER: Keine Daten zum Verschlüsseln."}));
}

}  // namespace
