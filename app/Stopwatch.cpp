/*
 * Measures lap times with the platform performance counter.
 */
#include "app/Stopwatch.h"

#include "engine/platform/Clock.h"

double Stopwatch::Lap() {
    const std::uint64_t frequency = VyE::Platform::PerformanceFrequency();
    const std::uint64_t previous = static_cast<std::uint64_t>(Reading);
    Reading = static_cast<std::int64_t>(VyE::Platform::ReadPerformanceCounter());
    // Unsigned subtraction keeps the difference correct across a counter wrap; example: 20000
    // ticks at 1 000 000 per second give 0.02 s.
    const std::uint64_t elapsed = static_cast<std::uint64_t>(Reading) - previous;
    return static_cast<double>(elapsed) / static_cast<double>(frequency);
}
