#pragma once
#include <cstdint>

// Time sources of the demo. Everything the operating system provides for
// timing goes through these functions, so a port only replaces Clock.cpp.
namespace VyE::Platform {

// Monotonic high-resolution counter and its ticks per second. The counter
// never jumps with wall-clock adjustments; it counts nanoseconds on POSIX
// systems and the performance counter's ticks on Windows.
std::uint64_t ReadPerformanceCounter();
std::uint64_t PerformanceFrequency();

// Calendar time in whole seconds since 1970-01-01 UTC.
std::int64_t CalendarTimeSeconds();

// Wall-clock milliseconds since the process started (not CPU time: a
// sleeping process keeps counting).
int MillisecondClock();

}  // namespace VyE::Platform
