#include "app/EngineLifecycle.h"

#include "app/Scene.h"
#include "app/UpdateThread.h"
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"
#include "engine/platform/Clock.h"

#include <GL/freeglut.h>

void InitEngine()
{
    Window::Init(OnClose, OnDisplay, EngineShutdown);
    // [shader directives] RegisterDirective("#header uniforms", ...), then RegisterDirective("#name", ...).
    // [uniform blocks] UniformManager::Init().
    // [random source] Random::Seed(low 32 bits of VyE::Platform::CalendarTimeSeconds()).
    glutReshapeFunc(Window::OnReshape);
    RenderStateCache::CreateSamplers();
    // [overlay] Overlay2D::Init().
    // [input] glutKeyboardFunc(OnKeyDown), glutSpecialFunc(OnSpecialKeyDown), glutKeyboardUpFunc(OnKeyUp),
    //         glutSpecialUpFunc(OnSpecialKeyUp), glutMouseFunc(OnMouseButton), glutMotionFunc(OnMouseMove),
    //         glutPassiveMotionFunc(OnMouseMove).
    UpdateHook.store(nullptr);
    StartUpdateThread();
}
