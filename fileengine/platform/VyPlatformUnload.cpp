// The library's unload step on POSIX systems: a destructor of the shared
// library (or of the program, for the static library) runs it.
#include "fileengine/platform/VyPlatform.h"

#include <atomic>

namespace VyPlatform {

namespace {

std::atomic<void (*)()> g_unloadStep{nullptr};

__attribute__((destructor)) void RunUnloadStep() {
    if (void (*step)() = g_unloadStep.exchange(nullptr)) step();
}

}  // namespace

void AtLibraryUnload(void (*step)()) { g_unloadStep.store(step); }

}  // namespace VyPlatform
