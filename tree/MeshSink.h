#pragma once
// Where the bark and leaf builders put their geometry. The demo writes into
// OpenGL vertex and index buffers; export and tests write into a CPU mesh.
// Both kinds behave alike: fixed capacity, Add drops (and reports) an element
// once the capacity is reached, Upload finishes the filling.
#include <cstdint>

class VertexSink {
public:
    virtual ~VertexSink() = default;
    virtual void Add(const void* vertex) = 0;
    virtual void Upload() = 0;
    virtual int32_t Count() const = 0;
    // OpenGL vertex array to draw from; 0 for a CPU mesh.
    virtual uint32_t VertexArrayName() const { return 0; }
};

class IndexSink {
public:
    virtual ~IndexSink() = default;
    virtual void Add(uint32_t index) = 0;
    virtual void Upload() = 0;
    virtual int32_t Count() const = 0;
    // OpenGL element buffer and index type to draw with; 0 for a CPU mesh.
    virtual uint32_t BufferName() const { return 0; }
    virtual uint32_t IndexType() const { return 0; }
};

namespace VyE::Graphic::Material {
class Texture;
}

// The graphics side a tree builds and draws with: creates the sinks of one
// kind and takes back the textures the tree was given. Trees that draw from
// the same factory also share its leaf index buffer, which every leaf quad
// indexes the same way. The tree library itself knows no graphics API.
class MeshSinkFactory {
public:
    virtual ~MeshSinkFactory() = default;
    virtual VertexSink* CreateVertices(int32_t capacity, const char* declaration) = 0;
    virtual IndexSink* CreateIndices(int32_t capacity, uint32_t maxIndex) = 0;
    // Gives back a texture reference a tree held; without textures (a CPU
    // mesh) there is nothing to give back.
    virtual void ReleaseTexture(VyE::Graphic::Material::Texture*) {}

    IndexSink* sharedLeafIndices = nullptr;
    int32_t sharedLeafIndexUsers = 0;
};
