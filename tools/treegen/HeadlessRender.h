#pragma once
// Renders a tree into a picture without a window: an offscreen OpenGL 3.3
// context through EGL (Mesa's software renderer does), the demo's shader
// program, textures, sampler, alpha test and cull modes, 4x multisampling.
//
// EGL and OpenGL are loaded at run time, only when a picture is asked for:
// the tool links neither and starts on machines that have no GL library.
// ARBOLITH_EGL_LIBRARY names another EGL library to load.
#include <string>
#include <vector>

#include "tools/treegen/SpeciesTextures.h"
#include "tools/treegen/TreeMeshData.h"

enum class RenderView {
    Front,  // from +z, looking towards -z
    Side,   // from +x, looking towards -x
    Top,    // from +y, looking down, +z at the bottom of the picture
    Demo,   // the demo's start camera direction: from -z and 45 degrees above
};

struct RenderRequest {
    int width = 512;
    int height = 512;
    RenderView view = RenderView::Front;
};

// The picture, top row first, opaque (the demo's black where no tree is).
// False with a reason when EGL or OpenGL 3.3 cannot be had or the render fails.
bool RenderTree(const TreeMeshData& mesh, const TreeTextures& textures, const RenderRequest& request,
                RgbaImage& picture, std::string& error);

// Several trees side by side, each framed in its own tile of equal width.
struct RenderItem {
    const TreeMeshData* mesh;
    const TreeTextures* textures;
};
bool RenderTrees(const std::vector<RenderItem>& items, const RenderRequest& request, RgbaImage& picture,
                 std::string& error);

// Camera placement of a render: where it stands and looks, and the matrices
// the shader's Object block receives (world is the identity). No GL needed.
struct RenderCamera {
    Vec3 position;
    Vec3 forward;
    Vec3 up;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};
RenderCamera FrameTree(const TreeMeshData& mesh, RenderView view, float aspect);

// The demo camera's vertical field of view (radians) and clip planes.
inline constexpr float kRenderFieldOfView = 0.6f;
inline constexpr float kRenderNearPlane = 0.5f;
inline constexpr float kRenderFarPlane = 1000.0f;
