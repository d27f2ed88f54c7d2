#pragma once
// The two shader stages of the scene program, compiled into the program.
// Bark and leaves alike: position at location 0, normal at 1, texture
// coordinate at 11; texels with alpha at most 0.5 are discarded (the leaf
// cut-outs) and the rest get a half-Lambert term against a light fixed in
// view space.

extern const char* const SceneVertexShaderSource;
extern const char* const SceneFragmentShaderSource;
