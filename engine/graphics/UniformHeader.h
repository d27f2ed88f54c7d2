#pragma once
// The GLSL declaration of the three uniform blocks, pulled into shader
// sources by the directive "#header uniforms".
#include <cstdint>

extern const char UniformHeaderText[];
constexpr int32_t UniformHeaderLength = 684;
