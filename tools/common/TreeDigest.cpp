/*
 * Fingerprints a tree with SHA-256 and measures its weighted depth. For the fingerprint, the root
 * and then each pool segment are packed into a fixed 68-byte little-endian record that is fed to
 * the hash. The Put helpers share one output pointer that they advance, so fields land in the
 * record in call order. The depth is found by walking child links from the root with an explicit
 * stack.
 */
#include "tools/common/TreeDigest.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/common/Sha256.h"
#include "tree/Tree.h"

namespace {
// Bytes of one segment in the digest: 15 floats and 2 int32.
constexpr std::size_t kRecordSize = 15 * 4 + 2 * 4;

void PutUint32(std::uint8_t*& out, std::uint32_t value) {
    // The lowest byte is written first whatever the host byte order, so digests agree across
    // machines.
    for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutFloat(std::uint8_t*& out, float value) {
    // Every NaN is written with the same bits, so NaNs that differ only in payload hash alike.
    std::uint32_t bits = 0x7fc00000u;
    if (!std::isnan(value)) std::memcpy(&bits, &value, sizeof bits);
    PutUint32(out, bits);
}

void PutVec3(std::uint8_t*& out, const Vec3& v) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
}

void HashNode(Sha256& hash, const TreeNode& node) {
    std::uint8_t record[kRecordSize];
    std::uint8_t* out = record;
    PutVec3(out, node.position);
    PutVec3(out, node.direction);
    PutVec3(out, node.restDirection);
    PutVec3(out, node.sideAxis);
    PutFloat(out, node.length);
    PutFloat(out, node.thickness);
    PutFloat(out, node.birthTime);
    PutUint32(out, static_cast<std::uint32_t>(node.level));
    PutUint32(out, static_cast<std::uint32_t>(node.childCount));
    hash.Update(record, kRecordSize);
}
}  // namespace

std::string TreeDigestHex(const Tree& tree) {
    Sha256 hash;
    HashNode(hash, tree.root);
    // The root comes first, then pool entries 0 to nodeCount - 1 in pool order.
    for (int i = 0; i < tree.nodeCount; ++i) HashNode(hash, tree.nodePool[i]);
    return hash.FinishHex();
}

int TreeMaxDepthLevel(const Tree& tree) {
    struct Frame {
        const TreeNode* node;
        int depth;
    };
    // An explicit stack instead of recursion keeps the walk's depth off the call stack.
    std::vector<Frame> stack{{&tree.root, 0}};
    int deepest = 0;
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.depth > deepest) deepest = frame.depth;
        for (int i = 0; i < frame.node->childCount; ++i) {
            const TreeNode* child = frame.node->children[i];
            // A child at level 3 adds 3 / 2 + 1 = 2 to its parent's depth, and one at level 0 adds
            // 1.
            stack.push_back({child, frame.depth + child->level / 2 + 1});
        }
    }
    return deepest;
}
