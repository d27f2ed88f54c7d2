#include "app/EngineLifecycle.h"

#include "app/Input.h"
#include "app/Scene.h"
#include "app/UpdateThread.h"
#include "engine/core/Overlay2D.h"
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderDirectives.h"
#include "engine/graphics/UniformManager.h"
#include "engine/platform/Clock.h"

#include <GL/freeglut.h>

void InitEngine()
{
    Window::Init(OnClose, OnDisplay, EngineShutdown);
    RegisterDirective("#header uniforms", &UniformHeaderDirective);
    RegisterDirective("#name", &NameDirective);
    UniformManager::Init();
    // [random source] Random::Seed(low 32 bits of VyE::Platform::CalendarTimeSeconds()).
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
    UpdateHook.store(nullptr);
    StartUpdateThread();
}
