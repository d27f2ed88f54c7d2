// The library's unload step on Windows: the DLL's detach notification runs
// it, at the moment the DLL leaves the process. A destructor covers the
// static library inside a program, where no notification comes; the step
// runs only once.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/win32/VyWin32.h"

#include <atomic>

namespace VyPlatform {

namespace {

std::atomic<void (*)()> g_unloadStep{nullptr};

void RunUnloadStep() {
    if (void (*step)() = g_unloadStep.exchange(nullptr)) step();
}

__attribute__((destructor)) void RunUnloadStepAtExit() { RunUnloadStep(); }

}  // namespace

void AtLibraryUnload(void (*step)()) { g_unloadStep.store(step); }

}  // namespace VyPlatform

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) VyPlatform::RunUnloadStep();
    return TRUE;
}
