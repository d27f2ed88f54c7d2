#pragma once
// A one-line progress display on standard error for long operations: objects
// and bytes done, rate and time left. It draws only when standard error is a
// terminal and --quiet was not given, and at most ten times a second.
#include <chrono>
#include <cstdint>
#include <string>

namespace vyarc {

struct ProgressState {
    std::uint64_t objectsDone = 0;
    std::uint64_t objectsTotal = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
};

// Text of one progress line for the given state, elapsed time and width;
// separate from the drawing so it can be checked on its own.
std::string FormatProgressLine(const ProgressState& state, double elapsedSeconds, int width);
// "1.5 MiB", "312 B" and so on.
std::string FormatBytes(std::uint64_t bytes);
// "1:05" or "2:03:04".
std::string FormatDuration(double seconds);

class ProgressBar {
public:
    ProgressBar(const std::string& action, std::uint64_t objectsTotal, std::uint64_t bytesTotal, bool quiet);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Advance(std::uint64_t objects, std::uint64_t bytes);
    // Clears the line so that a message can be printed cleanly.
    void Clear();

private:
    void Draw(bool force);

    std::string action_;
    ProgressState state_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace vyarc
