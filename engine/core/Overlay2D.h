#pragma once
// Resources for flat, screen-space rectangles drawn over the 3D image: one
// unit quad and two programs that place it with a 2 x 3 affine transform
// straight into normalised device coordinates. Corner (x, y) of the quad
// lands at (a x + b y + c, d x + e y + f) for the rows (a, b, c) and
// (d, e, f); the texture coordinate is the untransformed corner.
#include <cstdint>

class Shader;

namespace VyE::Graphic::Material {
class Texture;
}

class Overlay2D {
public:
    // Needs the OpenGL context; leaves the quad's vertex array bound.
    static void Init();
    static void Shutdown();

    // Fills the transformed quad with a constant colour (RGBA).
    static void DrawColourQuad(const float row1[3], const float row2[3], const float colour[4]);
    // Fills the transformed quad from a texture on unit 0, discarding texels
    // whose alpha is below `alphaRef`.
    static void DrawTexturedQuad(const float row1[3], const float row2[3],
                                 const VyE::Graphic::Material::Texture* texture, float alphaRef);

    // The three shader sources.
    static const char* const TransformVertexSource;
    static const char* const TexturedFragmentSource;
    static const char* const ColourFragmentSource;

    static inline uint32_t QuadVertexArray = 0;
    static inline uint32_t QuadBuffer = 0;
    static inline Shader* TexturedQuadProgram = nullptr;
    static inline Shader* ColourQuadProgram = nullptr;
};
