#include "engine/graphics/Resource.h"
#include "engine/graphics/Texture.h"
#include "tree/GlMeshSink.h"
#include "tree/Tree.h"

MeshSinkFactory& Tree::Sinks() { return meshSinks != nullptr ? *meshSinks : GlMeshSinks(); }

void Tree::ReleaseRenderResources() {
    delete barkVertices;
    delete barkIndices;
    delete leafVertices;
    barkVertices = nullptr;
    barkIndices = nullptr;
    leafVertices = nullptr;
    if (barkTexture != nullptr) VyE::ResourceManager::ReleaseResource(barkTexture);
    if (leafTexture != nullptr) VyE::ResourceManager::ReleaseResource(leafTexture);
    barkTexture = nullptr;
    leafTexture = nullptr;
    if (sharedLeafIndexUses > 0) {
        // Every use this tree took is given back, so a tree that built its
        // leaves twice does not keep the shared buffer alive for ever.
        MeshSinkFactory& sinks = Sinks();
        sinks.sharedLeafIndexUsers -= sharedLeafIndexUses;
        sharedLeafIndexUses = 0;
        if (sinks.sharedLeafIndexUsers <= 0) {
            sinks.sharedLeafIndexUsers = 0;
            delete sinks.sharedLeafIndices;
            sinks.sharedLeafIndices = nullptr;
        }
    }
}
