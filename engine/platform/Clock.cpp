/*
 * Wraps CLOCK_MONOTONIC as a nanosecond counter with a fixed frequency of 10^9, alongside calendar
 * seconds from std::time and milliseconds since static initialisation.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace VyE::Platform {
namespace {

constexpr std::uint64_t NanosecondsPerSecond = 1000000000u;

std::uint64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // tv_nsec stays below 10^9, so the sum is exact nanoseconds.
    return static_cast<std::uint64_t>(now.tv_sec) * NanosecondsPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

// Taken during static initialisation, i.e. before main runs.
const std::uint64_t ProcessStartNanoseconds = MonotonicNanoseconds();

}  // namespace

std::uint64_t ReadPerformanceCounter() { return MonotonicNanoseconds(); }

std::uint64_t PerformanceFrequency() { return NanosecondsPerSecond; }

std::int64_t CalendarTimeSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

int MillisecondClock() {
    const std::uint64_t elapsed = MonotonicNanoseconds() - ProcessStartNanoseconds;
    // Elapsed nanoseconds are truncated to whole milliseconds, e.g. 2,999,999 ns gives 2.
    return static_cast<int>(elapsed / 1000000u);
}

}  // namespace VyE::Platform
