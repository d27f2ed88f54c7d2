#pragma once
// One compiled shader stage, shared through the resource registry under the
// text it was built from (a file path or the whole source text).
#include "engine/graphics/Resource.h"

#include <cstdint>

namespace VyE::Graphic::Effect {

class SingleShader : public ResourceManager::Resource {
public:
    // `text` is source text when it contains "#version", otherwise a file path.
    // stageType: GL_VERTEX_SHADER, GL_GEOMETRY_SHADER or GL_FRAGMENT_SHADER.
    SingleShader(const char* text, uint32_t stageType);
    ~SingleShader() override;
    int32_t GetType() const override { return 1; }

    // Expands the directives, compiles, and logs the outcome under the
    // source's "#name" (or `displayName` when it has none).
    void LoadShaderDirect(const char* source, uint32_t stageType, const char* displayName);

    uint32_t shader = 0;  // 0 when no shader object could be created
};

}  // namespace VyE::Graphic::Effect
