#include "tree/GlMeshSink.h"

#include "engine/graphics/Resource.h"
#include "engine/graphics/Texture.h"

void GlMeshSinkFactory::ReleaseTexture(VyE::Graphic::Material::Texture* texture) {
    VyE::ResourceManager::ReleaseResource(texture);
}

MeshSinkFactory& GlMeshSinks() {
    // Never destroyed: its shared buffer is released by the last tree, while
    // the context still exists.
    static GlMeshSinkFactory* factory = new GlMeshSinkFactory();
    return *factory;
}
