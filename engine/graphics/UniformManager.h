#pragma once
// The three uniform blocks that every shader reads its per-frame and
// per-object data from: "Lightening" (binding point 0), "Transformation" (1)
// and "Object" (2). The manager keeps a CPU copy of each block, uploads the
// copies that changed, derives the object's combined matrices when the world
// matrix is set, and binds the blocks of freshly linked programs.
#include "engine/core/Matrix.h"
#include "engine/graphics/UniformLayout.h"

#include <cstdint>

struct UniformBlock {
    uint32_t buffer = 0;
    bool dirty = false;       // set by every writer, cleared by CommitChanges
    int32_t used = 0;         // bytes laid out; the bytes uploaded
    uint8_t* data = nullptr;  // CPU copy of blockSize bytes
    char name[32] = {};       // the GLSL block name
    int32_t capacity = 0;
};

// A member id holds the block index in its upper 8 bits and the member's
// position in floats (byte offset / 4) in its lower 24 bits.
constexpr uint32_t UniformMemberId(uint32_t block, uint32_t floatPosition) {
    return (block << 24) | (floatPosition & 0xFFFFFFu);
}

class UniformManager {
public:
    static constexpr uint32_t ObjectWorld = UniformMemberId(2, 0);
    static constexpr uint32_t ObjectWorldView = UniformMemberId(2, 16);
    static constexpr uint32_t ObjectWorldViewProjection = UniformMemberId(2, 32);
    static constexpr uint32_t ObjectInvTransWorldView = UniformMemberId(2, 48);

    // The number of blocks allowed: the smallest stage limit, at most 256.
    static constexpr int32_t ChooseMaxBlocks(int32_t vertexLimit, int32_t fragmentLimit, int32_t geometryLimit) {
        int32_t smallest = 256;
        if (vertexLimit < smallest) smallest = vertexLimit;
        if (fragmentLimit < smallest) smallest = fragmentLimit;
        if (geometryLimit < smallest) smallest = geometryLimit;
        return smallest;
    }

    // Needs the OpenGL context; creates the three blocks with their members.
    static void Init();
    static UniformBlock* AddBlock(const char* name);
    // Reserves the next member of a block by the 16-byte row rule.
    static void AddMember(UniformBlock* block, int32_t size);
    // Copies a matrix into its block; the Object block's world matrix also sets
    // mWorldView, mWorldViewProjection and mInvTransWorldView. Returns the block.
    static UniformBlock* SetMatrix(uint32_t memberId, const Matrix& matrix);
    // Uploads every dirty block (its used bytes) and clears the dirty flags.
    static void CommitChanges();
    // Binds each block that the program declares to the block's binding point.
    static void BindBlocks(uint32_t program);
    static void Shutdown();

    static UniformBlock* Block(int32_t index);
    static int32_t BlockCount();
    static int32_t MaxBlocks();
    static int32_t BlockSize();
};
