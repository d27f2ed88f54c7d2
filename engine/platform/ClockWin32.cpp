#include "engine/platform/Clock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <ctime>

// The time sources on Windows: the performance counter, in its own ticks.
namespace VyE::Platform {
namespace {

std::uint64_t CounterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart);
}

std::uint64_t CounterFrequency() {
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<std::uint64_t>(value.QuadPart);
    }();
    return frequency;
}

// Taken during static initialisation, i.e. before main runs.
const std::uint64_t ProcessStartTicks = CounterNow();

}  // namespace

std::uint64_t ReadPerformanceCounter() { return CounterNow(); }

std::uint64_t PerformanceFrequency() { return CounterFrequency(); }

std::int64_t CalendarTimeSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

int MillisecondClock() {
    const std::uint64_t elapsed = CounterNow() - ProcessStartTicks;
    const std::uint64_t frequency = CounterFrequency();
    return static_cast<int>(elapsed / frequency * 1000u + elapsed % frequency * 1000u / frequency);
}

}  // namespace VyE::Platform
