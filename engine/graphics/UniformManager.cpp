/*
 * Owns the process-wide uniform blocks: Init queries the GL limits and creates the Lightening,
 * Transformation and Object blocks in that order, so their indices, binding points and the
 * UniformOffsets block numbers coincide. Writers change a block's CPU copy through SetMatrix,
 * which marks it dirty, and CommitChanges later uploads the used bytes of the dirty blocks.
 * Shutdown releases everything and resets the counters so that Init may run again; the GL calls
 * need the context current.
 */
#include "engine/graphics/UniformManager.h"

#include "engine/core/GlLog.h"
#include "engine/core/RenderStateCache.h"

#include <GL/glew.h>

#include <cstring>
#include <new>

namespace {

// The manager's state: one instance for the program.
UniformBlock** Blocks = nullptr;
int32_t MaxBlockCount = 0;
int32_t BlockByteSize = 0;
int32_t CreatedBlocks = 0;

void AddMembers(UniformBlock* block, std::span<const int32_t> sizes) {
    if (!block) return;
    for (int32_t size : sizes) UniformManager::AddMember(block, size);
}

const float* MatrixAt(const UniformBlock* block, int32_t byteOffset) {
    return reinterpret_cast<const float*>(block->data + byteOffset);
}

Matrix ReadMatrix(const UniformBlock* block, int32_t byteOffset) {
    Matrix matrix;
    std::memcpy(matrix.m, MatrixAt(block, byteOffset), sizeof matrix.m);
    return matrix;
}

// The block a member id addresses, when the id's 16 floats lie inside its
// CPU copy.
UniformBlock* BlockForMatrix(uint32_t memberId) {
    // E.g. ObjectWorldView = (2 << 24) | 16 gives block 2 and byte offset 64; the bounds check
    // then needs 64 + 64 <= capacity.
    const int32_t index = static_cast<int32_t>(memberId >> 24);
    const int64_t offset = static_cast<int64_t>(memberId & 0xFFFFFFu) * 4;
    UniformBlock* block = UniformManager::Block(index);
    if (!block || !block->data || offset + static_cast<int64_t>(sizeof(Matrix)) > block->capacity) return nullptr;
    return block;
}

// Reads view and projection from the Transformation block's CPU copy, so they must be set before
// the world matrix to take effect; the SetMatrix calls here use ids other than ObjectWorld and do
// not recurse. Nothing is derived while that block has no CPU copy.
void SetDerivedObjectMatrices(const Matrix& world) {
    const UniformBlock* transformation = UniformManager::Block(UniformOffsets::TransformationBlock);
    if (!transformation || !transformation->data) return;
    const Matrix view = ReadMatrix(transformation, UniformOffsets::View);
    const Matrix projection = ReadMatrix(transformation, UniformOffsets::Projection);
    const Matrix worldView = Multiply(world, view);
    UniformManager::SetMatrix(UniformManager::ObjectWorldView, worldView);
    UniformManager::SetMatrix(UniformManager::ObjectWorldViewProjection, Multiply(worldView, projection));
    UniformManager::SetMatrix(UniformManager::ObjectInvTransWorldView, Transpose(Inverse(worldView)));
}

}  // namespace

void UniformManager::Init() {
    CreatedBlocks = 0;
    GLint vertexLimit = 0, fragmentLimit = 0, geometryLimit = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_BLOCKS, &vertexLimit);
    glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_BLOCKS, &fragmentLimit);
    glGetIntegerv(GL_MAX_GEOMETRY_UNIFORM_BLOCKS, &geometryLimit);
    MaxBlockCount = ChooseMaxBlocks(vertexLimit, fragmentLimit, geometryLimit);
    // A negative limit leaves zero blocks, and every AddBlock then fails.
    if (MaxBlockCount < 0) MaxBlockCount = 0;
    LogInfo("[UniformManager::Init] Minimum number of supported Uniform Buffer Objects: %d", MaxBlockCount);
    GLint blockSize = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockSize);
    BlockByteSize = blockSize;
    LogInfo("[UniformManager::Init] Supported size of a Uniform Buffer Object: %d", BlockByteSize);

    delete[] Blocks;
    // Value-initialised to null so that Shutdown can walk MaxBlockCount entries and skip those
    // never created; at least one entry, so the pointer is never null after Init.
    Blocks = new UniformBlock*[MaxBlockCount > 0 ? MaxBlockCount : 1]();
    AddMembers(AddBlock("Lightening"), LighteningMemberSizes());
    AddMembers(AddBlock("Transformation"), TransformationMemberSizes());
    AddMembers(AddBlock("Object"), ObjectMemberSizes());
}

UniformBlock* UniformManager::AddBlock(const char* name) {
    if (!Blocks || CreatedBlocks >= MaxBlockCount) {
        LogFatalError("[UniformManager::AddBlock] Maximum number of Uniform Buffer Objects reached!");
        return nullptr;
    }
    UniformBlock* block = new UniformBlock;
    glGenBuffers(1, &block->buffer);
    block->data = new (std::nothrow) uint8_t[BlockByteSize > 0 ? BlockByteSize : 1]();
    if (!block->data) LogOutOfMemory(BlockByteSize);
    block->capacity = BlockByteSize;
    // name is zero-initialised and at most 31 bytes are copied, so the name stays terminated.
    std::strncpy(block->name, name, sizeof block->name - 1);

    // bound directly: the cache's uniform buffer binding keeps its value
    glBindBuffer(GL_UNIFORM_BUFFER, block->buffer);
    glBufferData(GL_UNIFORM_BUFFER, BlockByteSize, nullptr, GL_STREAM_DRAW);
    // The binding point is the creation index, which BindBlocks also uses for each program.
    glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(CreatedBlocks), block->buffer);

    Blocks[CreatedBlocks++] = block;
    return block;
}

void UniformManager::AddMember(UniformBlock* block, int32_t size) {
    if (!block) return;
    const int32_t start = PlaceUniformMember(block->used, size);
    if (static_cast<int64_t>(start) + size > block->capacity) {
        // the member is not added: `used` is the upload size and must stay
        // inside the CPU copy
        LogFatalError("Maximum Uniform Buffer size exceeded!");
        return;
    }
    block->used = start + size;
}

UniformBlock* UniformManager::SetMatrix(uint32_t memberId, const Matrix& matrix) {
    UniformBlock* block = BlockForMatrix(memberId);
    if (!block) return nullptr;
    // The derived matrices are written before the world matrix itself, and each of them marks the
    // Object block dirty as well.
    if (memberId == ObjectWorld) SetDerivedObjectMatrices(matrix);
    std::memcpy(block->data + (memberId & 0xFFFFFFu) * 4, matrix.m, sizeof matrix.m);
    block->dirty = true;
    return block;
}

void UniformManager::CommitChanges() {
    for (int32_t index = 0; index < CreatedBlocks; ++index) {
        UniformBlock* block = Blocks[index];
        if (!block || !block->dirty) continue;
        // Binds through the cache, unlike AddBlock, so the cache tracks this uniform buffer
        // binding.
        RenderStateCache::BindUniformBuffer(block->buffer);
        // Only the first used bytes are uploaded; the dirty flag is cleared even when the block
        // has no CPU copy.
        if (block->data) glBufferSubData(GL_UNIFORM_BUFFER, 0, block->used, block->data);
        glFlush();
        LogGLError("[UniformManager::CommitChanges]");
        block->dirty = false;
    }
}

void UniformManager::BindBlocks(uint32_t program) {
    for (int32_t index = 0; index < CreatedBlocks; ++index) {
        const GLuint blockIndex = glGetUniformBlockIndex(program, Blocks[index]->name);
        // A block the program does not declare yields GL_INVALID_INDEX and gets no binding in that
        // program.
        if (glGetError() == GL_NO_ERROR && blockIndex != GL_INVALID_INDEX)
            glUniformBlockBinding(program, blockIndex, static_cast<GLuint>(index));
    }
}

void UniformManager::Shutdown() {
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    for (int32_t index = 0; index < MaxBlockCount && Blocks; ++index) {
        UniformBlock* block = Blocks[index];
        if (!block) continue;
        delete[] block->data;
        glDeleteBuffers(1, &block->buffer);
        delete block;
    }
    delete[] Blocks;
    Blocks = nullptr;
    // BlockByteSize is kept; Init queries it again.
    CreatedBlocks = 0;
    MaxBlockCount = 0;
}

UniformBlock* UniformManager::Block(int32_t index) {
    if (!Blocks || index < 0 || index >= CreatedBlocks) return nullptr;
    return Blocks[index];
}

int32_t UniformManager::BlockCount() { return CreatedBlocks; }
int32_t UniformManager::MaxBlocks() { return MaxBlockCount; }
int32_t UniformManager::BlockSize() { return BlockByteSize; }
