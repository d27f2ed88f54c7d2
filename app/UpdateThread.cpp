#include "app/UpdateThread.h"

#include "app/FrameTimer.h"
#include "app/Stopwatch.h"
#include "engine/platform/Thread.h"

#include <thread>

std::atomic<UpdateHookFunction> UpdateHook{nullptr};

namespace {

// Never destroyed: destroying a thread object that was neither joined nor
// detached would end the process at exit.
std::thread* UpdateThreadObject = nullptr;

}  // namespace

int UpdateWaitMilliseconds(double hookSeconds) { return UpdateTickMilliseconds - LapMilliseconds(hookSeconds); }

void UpdateThreadMain() {
    for (;;) {
        // Call exactly the value that was tested.
        const UpdateHookFunction hook = UpdateHook.load();
        if (hook == nullptr) return;
        Stopwatch stopwatch;
        stopwatch.Lap();
        hook();
        const int wait = UpdateWaitMilliseconds(stopwatch.Lap());
        if (wait > 0) VyE::Platform::SleepMilliseconds(wait);
    }
}

void StartUpdateThread() { UpdateThreadObject = new std::thread(UpdateThreadMain); }
