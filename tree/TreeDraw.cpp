// Tree::Draw: leaves first, without face culling (a leaf quad is seen from
// both sides), then the bark with the caller's cull mode. The caller has
// bound the program and committed the tree's transform.
#include <GL/glew.h>

#include "engine/core/RenderStateCache.h"
#include "engine/graphics/Texture.h"
#include "tree/MeshSink.h"
#include "tree/Tree.h"

namespace {

void BindOnUnit0(const VyE::Graphic::Material::Texture* texture) {
    if (texture == nullptr) return;
    RenderStateCache::SetActiveTexture(0);
    RenderStateCache::BindTexture(texture->target, texture->texture);
}

void DrawIndexed(const VertexSink& vertices, const IndexSink& indices, GLsizei count) {
    glBindVertexArray(vertices.VertexArrayName());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.BufferName());
    glDrawElements(GL_TRIANGLES, count, indices.IndexType(), nullptr);
}

// The bark's index count: the end of the last level range, whole triangles.
GLsizei BarkIndexCount(const Tree& tree) {
    if (tree.levelRanges == nullptr || tree.levelRangeCount <= 0) return 0;
    const int32_t end = tree.levelRanges[tree.levelRangeCount - 1].indexEnd;
    return end - end % 3;
}

}  // namespace

void Tree::Draw() {
    if (leafVertices != nullptr) {
        const int previous = RenderStateCache::SetCullMode(RenderStateCache::CullNone);
        BindOnUnit0(leafTexture);
        if (Sinks().sharedLeafIndices != nullptr) DrawIndexed(*leafVertices, *Sinks().sharedLeafIndices, leafCount * 6);
        RenderStateCache::SetCullMode(previous);
    }
    BindOnUnit0(barkTexture);
    if (barkVertices != nullptr && barkIndices != nullptr)
        DrawIndexed(*barkVertices, *barkIndices, BarkIndexCount(*this));
}
