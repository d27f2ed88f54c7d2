#include "tree/CpuMesh.h"
#include "tree/Tree.h"

MeshSinkFactory& Tree::Sinks() { return meshSinks != nullptr ? *meshSinks : DefaultCpuMeshSinks(); }

void Tree::ReleaseRenderResources() {
    delete barkVertices;
    delete barkIndices;
    delete leafVertices;
    barkVertices = nullptr;
    barkIndices = nullptr;
    leafVertices = nullptr;
    if (barkTexture != nullptr) Sinks().ReleaseTexture(barkTexture);
    if (leafTexture != nullptr) Sinks().ReleaseTexture(leafTexture);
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
