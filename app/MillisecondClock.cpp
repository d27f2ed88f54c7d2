#include "app/MillisecondClock.h"

#include <chrono>

namespace {
const auto kProcessStart = std::chrono::steady_clock::now();
}

int ReadWallClockMilliseconds() {
    const auto elapsed = std::chrono::steady_clock::now() - kProcessStart;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

MillisecondClock CameraClock = ReadWallClockMilliseconds;
