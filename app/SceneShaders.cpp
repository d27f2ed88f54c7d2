/*
 * Holds both stages of the scene program as GLSL source strings for LoadShaderProgram to compile.
 */
#include "app/SceneShaders.h"

// No line break follows "#version 330": the "#name" directive is expanded
// by the shader loader.
const char* const SceneVertexShaderSource =
    "#version 330#name Standard Transform\n#header uniforms\nlayout(location=0) in vec3 in_Position;layout(location=1) "
    "in vec3 in_Normal;layout(location=11) in vec2 in_TexCoord0;out vec3 vs_out_Normal;out vec2 vs_out_TexCoord0;void "
    "main(){gl_Position = mWorldViewProjection*vec4(in_Position, 1);vs_out_Normal = mat3(mInvTransWorldView) * "
    "in_Normal;vs_out_TexCoord0 = in_TexCoord0;}";

const char* const SceneFragmentShaderSource =
    "#version 330#name Forward Lightning\nin vec3 vs_out_Normal;in vec2 vs_out_TexCoord0;uniform sampler2D "
    "u_Diffuse;out vec4 fs_out_Color;void main(){fs_out_Color = texture(u_Diffuse, "
    "vs_out_TexCoord0);\nif(fs_out_Color.w <= 0.5) discard;\nfloat fLight = dot(vs_out_Normal, vec3(0.707, 0.707, "
    "0))*0.5+0.5;fs_out_Color.xyz *= fLight;\n}";
