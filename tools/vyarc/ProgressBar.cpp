/*
 * Builds and draws the one-line progress display. Advance adds to the counts kept in a
 * ProgressState, and Draw turns them into text through FormatProgressLine, which uses FormatBytes
 * and FormatDuration. Draw rewrites the line in place after a carriage return. Clear blanks the
 * line, and the destructor draws it a last time and ends it; both act only when something was
 * drawn.
 */
#include "ProgressBar.h"

#include "Terminal.h"

#include <algorithm>
#include <cstdio>

namespace vyarc {

// Divides by 1024 until the value is below 1024 or has reached TiB, the largest unit: 1536 gives
// "1.5 KiB", while 1023 stays an exact "1023 B".
std::string FormatBytes(std::uint64_t bytes) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

// Rounds to the nearest second and shows hours only from one hour up: 3725.4 gives "1:02:05" and
// 65 gives "1:05". Negative input shows "0:00".
std::string FormatDuration(double seconds) {
    long total = static_cast<long>(seconds + 0.5);
    if (total < 0) total = 0;
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

// The share done comes from bytes when a byte total is known, else from objects, else it stays
// zero. Time left scales the elapsed time by what remains: 30 s elapsed at 0.25 done gives 90 s,
// shown as "1:30". With nothing done it stays "--:--".
std::string FormatProgressLine(const ProgressState& state, double elapsedSeconds, int width) {
    double fraction = 0.0;
    if (state.bytesTotal > 0)
        fraction = static_cast<double>(state.bytesDone) / static_cast<double>(state.bytesTotal);
    else if (state.objectsTotal > 0)
        fraction = static_cast<double>(state.objectsDone) / static_cast<double>(state.objectsTotal);
    fraction = std::clamp(fraction, 0.0, 1.0);

    double rate = elapsedSeconds > 0.0 ? static_cast<double>(state.bytesDone) / elapsedSeconds : 0.0;
    std::string left = "--:--";
    if (fraction > 0.0 && elapsedSeconds > 0.0) left = FormatDuration(elapsedSeconds * (1.0 - fraction) / fraction);

    // Every changing field has a fixed width (the count as wide as the
    // total), so the bar keeps its width while the numbers grow.
    const int countWidth = static_cast<int>(std::to_string(state.objectsTotal).size());
    char details[192];
    std::snprintf(details, sizeof details, " %*llu/%llu objects  %10s/%s  %10s/s  %7s left", countWidth,
                  static_cast<unsigned long long>(state.objectsDone),
                  static_cast<unsigned long long>(state.objectsTotal), FormatBytes(state.bytesDone).c_str(),
                  FormatBytes(state.bytesTotal).c_str(), FormatBytes(static_cast<std::uint64_t>(rate)).c_str(),
                  left.c_str());

    // The bar gets the width the details leave, capped at 40 columns, and is left out below 5.
    // With 40 columns at half done it shows 20 '#' and 20 '.'.
    int barWidth = width - 3 - static_cast<int>(std::string(details).size()) - 1;
    barWidth = std::clamp(barWidth, 0, 40);
    std::string line;
    if (barWidth >= 5) {
        int filled = static_cast<int>(fraction * barWidth);
        line += '[';
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(barWidth - filled), '.');
        line += ']';
    }
    line += details;
    // Cut to one less than the width, so even a narrow terminal gets a line shorter than its
    // width.
    if (static_cast<int>(line.size()) > width - 1) line.resize(std::max(0, width - 1));
    return line;
}

ProgressBar::ProgressBar(const std::string& action, std::uint64_t objectsTotal, std::uint64_t bytesTotal, bool quiet)
    : action_(action), enabled_(!quiet && IsTerminal(stderr)) {
    state_.objectsTotal = objectsTotal;
    state_.bytesTotal = bytesTotal;
    start_ = lastDraw_ = std::chrono::steady_clock::now();
}

ProgressBar::~ProgressBar() {
    if (enabled_ && drawn_) {
        Draw(true);
        std::fputs("\n", stderr);
    }
}

void ProgressBar::Advance(std::uint64_t objects, std::uint64_t bytes) {
    state_.objectsDone += objects;
    state_.bytesDone += bytes;
    Draw(false);
}

void ProgressBar::Clear() {
    if (!enabled_ || !drawn_) return;
    // Overwrites the line with spaces and returns to its start. Resetting drawn_ lets the next
    // Draw show at once, without waiting out the 100 ms limit.
    std::fprintf(stderr, "\r%*s\r", TerminalWidth() - 1, "");
    drawn_ = false;
}

void ProgressBar::Draw(bool force) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    double elapsed = std::chrono::duration<double>(now - start_).count();
    // The width handed on leaves out the action name and the space after it.
    int width = TerminalWidth() - static_cast<int>(action_.size()) - 1;
    std::fprintf(stderr, "\r%s %s", action_.c_str(), FormatProgressLine(state_, elapsed, width).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace vyarc
