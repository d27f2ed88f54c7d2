#pragma once
#include <cstdint>

// High-resolution interval timer. Each user keeps its own on the stack; the
// first lap of a new stopwatch only starts it (its result means nothing).
class Stopwatch {
public:
    // Seconds since the previous lap; starts the next interval.
    double Lap();

private:
    std::int64_t Reading = 0;
};
