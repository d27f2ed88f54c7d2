/*
 * Counts presented frames and, on engine shutdown, appends a summary to the file named by the
 * stats variable. FramePresented stamps the performance counter on every frame and keeps the first
 * stamp. EngineShutDown turns the span between the first and last stamps into seconds and, on the
 * first shutdown, registers the exit line.
 */
#include "app/FrameStats.h"

#include "engine/platform/Clock.h"
#include "engine/platform/Environment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* StatsVariable = "ARBOLITH_FRAME_STATS";

long FrameCount = 0;
int ShutdownCount = 0;
std::uint64_t FirstFrameCounter = 0;
std::uint64_t LastFrameCounter = 0;

double SecondsBetweenFirstAndLastFrame() {
    // With zero or one presented frame both stamps are equal or zero, which gives 0 seconds.
    const double ticks = static_cast<double>(LastFrameCounter - FirstFrameCounter);
    return ticks / static_cast<double>(VyE::Platform::PerformanceFrequency());
}

void AppendLine(const char* text) {
    const char* path = VyE::Platform::GetEnvironmentValue(StatsVariable);
    if (path == nullptr || path[0] == '\0') return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fputs(text, file);
        std::fclose(file);
    }
}

void RecordProcessExit() {
    char line[128];
    std::snprintf(line, sizeof line, "exit frames=%ld shutdowns=%d\n", FrameCount, ShutdownCount);
    AppendLine(line);
}

}  // namespace

void FrameStats::FramePresented() {
    LastFrameCounter = VyE::Platform::ReadPerformanceCounter();
    if (FrameCount == 0) FirstFrameCounter = LastFrameCounter;
    ++FrameCount;
}

void FrameStats::EngineShutDown() {
    ++ShutdownCount;
    if (VyE::Platform::GetEnvironmentValue(StatsVariable) == nullptr) return;
    char line[160];
    std::snprintf(line, sizeof line, "shutdown frames=%ld seconds=%.6f shutdowns=%d\n", FrameCount,
                  SecondsBetweenFirstAndLastFrame(), ShutdownCount);
    AppendLine(line);
    // Registering only on the first shutdown means the exit handler is installed once, however
    // many shutdowns run.
    if (ShutdownCount == 1) std::atexit(RecordProcessExit);
}

long FrameStats::PresentedFrames() { return FrameCount; }
int FrameStats::Shutdowns() { return ShutdownCount; }
