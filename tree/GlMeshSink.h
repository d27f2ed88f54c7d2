#pragma once
// Mesh sinks backed by the engine's OpenGL vertex and index buffers.
#include <cstdint>

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "tree/MeshSink.h"

class GlVertexSink : public VertexSink {
public:
    GlVertexSink(std::int32_t capacity, const char* declaration) : buffer(capacity, declaration) {}
    void Add(const void* vertex) override { buffer.Add(vertex); }
    void Upload() override { buffer.Upload(); }
    std::int32_t Count() const override { return buffer.count; }
    std::uint32_t VertexArrayName() const override { return buffer.vertexArrayName; }

    VertexBuffer buffer;
};

class GlIndexSink : public IndexSink {
public:
    GlIndexSink(std::int32_t capacity, std::uint32_t maxIndex) : buffer(capacity, maxIndex) {}
    void Add(std::uint32_t index) override { buffer.Add(index); }
    void Upload() override { buffer.Upload(); }
    std::int32_t Count() const override { return buffer.count; }
    std::uint32_t BufferName() const override { return buffer.bufferName; }
    std::uint32_t IndexType() const override { return buffer.indexType; }

    IndexBuffer buffer;
};

class GlMeshSinkFactory : public MeshSinkFactory {
public:
    VertexSink* CreateVertices(std::int32_t capacity, const char* declaration) override {
        return new GlVertexSink(capacity, declaration);
    }
    IndexSink* CreateIndices(std::int32_t capacity, std::uint32_t maxIndex) override {
        return new GlIndexSink(capacity, maxIndex);
    }
    // Textures come from the resource registry, counted per reference.
    void ReleaseTexture(VyE::Graphic::Material::Texture* texture) override;
};

// The process-wide factory of the demo's trees; it holds the leaf index
// buffer that all of them share.
MeshSinkFactory& GlMeshSinks();
