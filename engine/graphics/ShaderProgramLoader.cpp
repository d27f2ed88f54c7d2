#include "engine/graphics/Shader.h"

#include "engine/graphics/Resource.h"

#include <GL/glew.h>

namespace {

using VyE::Graphic::Effect::SingleShader;

// The registered stage of that text (one more reference), or a newly built
// and registered one; none when no shader object could be created.
SingleShader* AcquireStage(const char* text, GLenum stageType) {
    using namespace VyE::ResourceManager;
    if (Resource* registered = AcquireRegistered(text)) return static_cast<SingleShader*>(registered);
    SingleShader* stage = new SingleShader(text, stageType);
    if (stage->shader == 0) {
        delete stage;
        return nullptr;
    }
    Register(stage, text);
    return stage;
}

}  // namespace

Shader* LoadShaderProgram(const char* vertexSource, const char* fragmentSource) {
    VyE::ResourceManager::Registry().SetDeleter(&VyE::ResourceManager::Resource::DeleteResource);
    SingleShader* vertexStage = AcquireStage(vertexSource, GL_VERTEX_SHADER);
    SingleShader* fragmentStage = AcquireStage(fragmentSource, GL_FRAGMENT_SHADER);
    if (!vertexStage || !fragmentStage) {
        // the stages that were obtained are given back, so nothing stays pinned
        VyE::ResourceManager::ReleaseResource(vertexStage);
        VyE::ResourceManager::ReleaseResource(fragmentStage);
        return nullptr;
    }
    return new Shader(vertexStage, nullptr, fragmentStage);
}
