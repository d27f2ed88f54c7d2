#include "app/EngineLifecycle.h"

#include "app/Camera.h"
#include "app/FrameStats.h"
#include "engine/core/Overlay2D.h"
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderDirectives.h"
#include "engine/graphics/UniformManager.h"

void EngineShutdown() {
    ActiveCamera = nullptr;  // no later tick touches the camera
    RenderStateCache::ResetBindings();
    if (Window::Callback applicationClose = Window::CloseCallback()) applicationClose();
    Overlay2D::Shutdown();
    RenderStateCache::DeleteSamplers();
    UniformManager::Shutdown();
    // The registry object destroys itself again at process exit, finding
    // nothing left.
    DestroyDirectiveRegistry();
    FrameStats::EngineShutDown();
}
