#pragma once
// A linked program of a vertex, an optional geometry and a fragment stage,
// holding one reference on each stage, with a table of uniform locations.
#include "engine/graphics/SingleShader.h"

#include <cstdint>

class Shader {
public:
    using SingleShader = VyE::Graphic::Effect::SingleShader;

    // Links at once; the program stays 0 without a vertex or fragment shader.
    Shader(SingleShader* vertexStage, SingleShader* geometryStage, SingleShader* fragmentStage);
    // Releases the stages and deletes the program.
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Link(uint32_t vertexShader, uint32_t geometryShader, uint32_t fragmentShader);
    // Fills the location table with the locations of `count` uniform names
    // (const char*), in argument order; -1 for unknown names.
    static void GetUniformLocation(Shader* shader, int count, ...);

    uint32_t program = 0;
    SingleShader* vertexStage = nullptr;
    SingleShader* geometryStage = nullptr;
    SingleShader* fragmentStage = nullptr;
    int32_t* uniformLocations = nullptr;
    int32_t uniformLocationCount = 0;
};

// Builds a program from a vertex and a fragment source (or path), sharing
// stages with earlier programs through the resource registry. None when a
// stage could not be created. The caller owns the result (delete).
Shader* LoadShaderProgram(const char* vertexSource, const char* fragmentSource);
