/*
 * Implements the client-memory mesh sinks. The vertex sink appends a fixed number of raw bytes per
 * vertex, derived from its declaration string. The index sink appends plain indices. Both drop and
 * log any element past their capacity. The factory hands out new sinks that the caller must
 * delete, and on destruction deletes the shared leaf index sink it holds.
 */
#include "tree/CpuMesh.h"

#include <cstring>

#include "engine/core/Log.h"

// Characters not listed add nothing; for example "pn21" gives 12 + 12 + 8 + 4 = 36, the size of
// LeafVertex.
int32_t DeclarationStride(const char* declaration) {
    int32_t stride = 0;
    for (const char* c = declaration; *c; ++c) {
        switch (*c) {
            case 'p':
            case 'n':
            case 't':
            case '3':
                stride += 12;
                break;
            case '2':
                stride += 8;
                break;
            case '1':
            case 'c':
                stride += 4;
                break;
            case '4':
                stride += 16;
                break;
            default:
                break;
        }
    }
    return stride;
}

CpuVertexSink::CpuVertexSink(int32_t capacityValue, const char* declarationText)
    : capacity(capacityValue), stride(DeclarationStride(declarationText)), declaration(declarationText) {
    // A negative capacity reserves nothing; the reserve only avoids reallocations and does not
    // limit the size.
    data.reserve(static_cast<std::size_t>(capacity > 0 ? capacity : 0) * static_cast<std::size_t>(stride));
}

void CpuVertexSink::Add(const void* vertex) {
    if (count == capacity) {
        LogError("[VertexBuffer::Add] Vertex buffer full (capacity: %d). Add has no effect.", capacity);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(vertex);
    // Copies exactly stride bytes, so the caller's vertex must be at least that large.
    data.insert(data.end(), bytes, bytes + stride);
    ++count;
}

CpuIndexSink::CpuIndexSink(int32_t capacityValue, uint32_t maxIndexValue)
    : capacity(capacityValue), maxIndex(maxIndexValue) {
    indices.reserve(static_cast<std::size_t>(capacity > 0 ? capacity : 0));
}

void CpuIndexSink::Add(uint32_t index) {
    if (Count() == capacity) {
        LogError("[IndexBuffer::Add] Index buffer full (capacity: %d). Add has no effect.", capacity);
        return;
    }
    indices.push_back(index);
}

CpuMeshFactory::~CpuMeshFactory() { delete sharedLeafIndices; }

VertexSink* CpuMeshFactory::CreateVertices(int32_t capacity, const char* declaration) {
    return new CpuVertexSink(capacity, declaration);
}

IndexSink* CpuMeshFactory::CreateIndices(int32_t capacity, uint32_t maxIndex) {
    return new CpuIndexSink(capacity, maxIndex);
}

MeshSinkFactory& DefaultCpuMeshSinks() {
    static CpuMeshFactory* factory = new CpuMeshFactory();
    return *factory;
}
