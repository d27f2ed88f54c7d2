#include "app/EngineLifecycle.h"

#include "app/FrameStats.h"
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"

void EngineShutdown()
{
    // [camera] unregister the active camera, so no later tick touches it.
    RenderStateCache::ResetBindings();
    if (Window::Callback applicationClose = Window::CloseCallback())
        applicationClose();
    // [overlay] Overlay2D::Shutdown().
    RenderStateCache::DeleteSamplers();
    // [uniform blocks] UniformManager::Shutdown().
    // [shader directives] destroy the directive registry (also registered to run at process exit).
    FrameStats::EngineShutDown();
}
