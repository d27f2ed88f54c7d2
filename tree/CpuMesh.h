#pragma once
// A mesh kept in client memory: the sinks store what is added, up to their
// capacity, exactly as the OpenGL buffers would receive it.
#include <cstdint>
#include <string>
#include <vector>

#include "tree/MeshSink.h"

class CpuVertexSink : public VertexSink {
public:
    CpuVertexSink(int32_t capacity, const char* declaration);
    void Add(const void* vertex) override;
    void Upload() override { uploaded = true; }
    int32_t Count() const override { return count; }

    int32_t capacity;
    int32_t count = 0;
    int32_t stride;
    std::string declaration;
    std::vector<uint8_t> data;
    bool uploaded = false;
};

class CpuIndexSink : public IndexSink {
public:
    CpuIndexSink(int32_t capacity, uint32_t maxIndex);
    void Add(uint32_t index) override;
    void Upload() override { uploaded = true; }
    int32_t Count() const override { return static_cast<int32_t>(indices.size()); }

    int32_t capacity;
    uint32_t maxIndex;
    std::vector<uint32_t> indices;
    bool uploaded = false;
};

class CpuMeshFactory : public MeshSinkFactory {
public:
    ~CpuMeshFactory() override;
    VertexSink* CreateVertices(int32_t capacity, const char* declaration) override;
    IndexSink* CreateIndices(int32_t capacity, uint32_t maxIndex) override;
};

// The factory of trees that name no sinks of their own; never destroyed, so
// that trees destroyed at exit can still give their meshes back.
MeshSinkFactory& DefaultCpuMeshSinks();

// Bytes per vertex of a single-block declaration ('p', 'n', 't', '3': 12,
// '2': 8, '1' and 'c': 4, '4': 16).
int32_t DeclarationStride(const char* declaration);
