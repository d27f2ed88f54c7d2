/*
 * Starts the engine in order. The window and its OpenGL context come first, then the shader
 * directives, uniforms, random seed, samplers and overlay. The freeglut input callbacks follow,
 * and the update thread starts last.
 */
#include "app/EngineLifecycle.h"

#include "app/Input.h"
#include "app/Scene.h"
#include "app/UpdateThread.h"
#include "engine/core/Overlay2D.h"
#include "engine/core/Random.h"
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderDirectives.h"
#include "engine/graphics/UniformManager.h"
#include "engine/platform/Clock.h"

#include <GL/freeglut.h>

#include <cstdint>

void InitEngine() {
    Window::Init(OnClose, OnDisplay, EngineShutdown);
    RegisterDirective("#header uniforms", &UniformHeaderDirective);
    RegisterDirective("#name", &NameDirective);
    UniformManager::Init();
    Random::Seed(static_cast<std::uint32_t>(VyE::Platform::CalendarTimeSeconds()));
    glutReshapeFunc(Window::OnReshape);
    RenderStateCache::CreateSamplers();
    Overlay2D::Init();
    glutKeyboardFunc(OnKeyDown);
    glutSpecialFunc(OnSpecialKeyDown);
    glutKeyboardUpFunc(OnKeyUp);
    glutSpecialUpFunc(OnSpecialKeyUp);
    glutMouseFunc(OnMouseButton);
    glutMotionFunc(OnMouseMove);
    glutPassiveMotionFunc(OnMouseMove);
    // Clearing the hook before the thread starts makes UpdateThreadMain return at its first check.
    UpdateHook.store(nullptr);
    StartUpdateThread();
}
