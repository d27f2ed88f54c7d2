/*
 * Spells out the bytes TreeDigestHex hashes: the root then each used pool segment, each as its
 * four vectors, then length, thickness and birth time as raw float bits, then level and child
 * count, every value a 32-bit little-endian word. It also checks that ringInfo is left out and
 * that NaN bit patterns with a sign or payload hash like the canonical quiet NaN.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/Sha256.h"
#include "tools/common/TreeDigest.h"
#include "tree/Tree.h"

namespace {
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    // Low byte first, whatever the host's byte order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    // memcpy copies the float's bit pattern without breaking aliasing rules, so 0.0 and -0.0 give
    // different words.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Root plus one segment, written out field by field as the digest defines.
TEST(TreeDigest, CoversRootThenPoolInFieldOrderLittleEndian) {
    Tree tree;
    tree.parameters.maxNodes = 4;
    // The pool has room for four, but only one segment is used, so the digest must cover nodeCount
    // entries and not the whole pool.
    tree.AllocateNodePool();
    TreeNode* child = tree.AllocateNode(&tree.root);
    tree.root.position = Vec3(1.0f, 2.0f, 3.0f);
    tree.root.direction = Vec3(0.0f, 1.0f, 0.0f);
    tree.root.sideAxis = Vec3(-0.5f, 0.25f, 8.0f);
    tree.root.length = 1.5f;
    tree.root.thickness = 0.125f;
    child->position = Vec3(4.0f, 5.0f, 6.0f);
    child->direction = Vec3(0.6f, 0.8f, 0.0f);
    child->restDirection = Vec3(0.0f, 0.0f, 1.0f);
    child->sideAxis = Vec3(1.0f, 0.0f, 0.0f);
    child->length = 0.25f;
    child->thickness = 0.01f;
    child->birthTime = 3.3f;
    child->level = 2;
    child->ringInfo = 12345;  // not part of the digest

    std::vector<std::uint8_t> bytes;
    for (const TreeNode* node : {static_cast<const TreeNode*>(&tree.root), static_cast<const TreeNode*>(child)}) {
        for (const Vec3* v : {&node->position, &node->direction, &node->restDirection, &node->sideAxis}) {
            PutWord(bytes, Bits(v->x));
            PutWord(bytes, Bits(v->y));
            PutWord(bytes, Bits(v->z));
        }
        PutWord(bytes, Bits(node->length));
        PutWord(bytes, Bits(node->thickness));
        PutWord(bytes, Bits(node->birthTime));
        // Integers go in as their two's-complement bits.
        PutWord(bytes, static_cast<std::uint32_t>(node->level));
        PutWord(bytes, static_cast<std::uint32_t>(node->childCount));
    }
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    const std::string expected = hash.FinishHex();
    EXPECT_EQ(TreeDigestHex(tree), expected);
    child->ringInfo = 0;
    EXPECT_EQ(TreeDigestHex(tree), expected);
}

TEST(TreeDigest, EveryNaNHashesAsTheQuietNaN) {
    Tree canonical;
    canonical.root.length = FromBits(0x7fc00000u);
    Tree other;
    // If NaN bits were hashed as stored, the sign and payload would change the digest.
    other.root.length = FromBits(0xffc01234u);  // negative NaN with a payload
    EXPECT_EQ(TreeDigestHex(canonical), TreeDigestHex(other));
    Tree finite;
    // A default root length gives a different digest, so NaN is not folded into a finite value.
    EXPECT_NE(TreeDigestHex(canonical), TreeDigestHex(finite));
}
}  // namespace
