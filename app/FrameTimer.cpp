#include "app/FrameTimer.h"

#include "app/Camera.h"
#include "app/FrameStats.h"
#include "app/Stopwatch.h"
#include "engine/core/RenderStateCache.h"
#include "engine/graphics/UniformManager.h"

#include <GL/freeglut.h>

int LapMilliseconds(double seconds) { return static_cast<int>(seconds * 1000.0); }

int NextFrameTimerDelay(double tickSeconds) {
    const int delay = FrameTickMilliseconds - LapMilliseconds(tickSeconds);
    return delay < 0 ? 0 : delay;
}

void OnFrameTimer(int /*value*/) {
    // A tick that was already due when the window closed finds no window:
    // it does nothing and is not re-armed.
    if (glutGetWindow() == 0) return;
    Stopwatch stopwatch;
    stopwatch.Lap();

    if (ActiveCamera != nullptr) {
        UploadActiveCamera();
        UniformManager::CommitChanges();
    }

    glutPostRedisplay();
    RenderStateCache::ResetBindings();
    glutSwapBuffers();
    FrameStats::FramePresented();

    const int delay = NextFrameTimerDelay(stopwatch.Lap());
    glutTimerFunc(static_cast<unsigned>(delay), OnFrameTimer, 0);
}
