/*
 * Sleeps through the standard thread library and skips the call for non-positive counts.
 */
#include "engine/platform/Thread.h"

#include <chrono>
#include <thread>

namespace VyE::Platform {

void SleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace VyE::Platform
