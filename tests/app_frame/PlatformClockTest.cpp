/*
 * Checks the platform clock functions and SleepMilliseconds against real time: a nanosecond
 * performance counter, a millisecond wall clock, calendar seconds that agree with std::time, and
 * sleeps of zero or less that return without waiting.
 */
#include "engine/platform/Clock.h"
#include "engine/platform/Thread.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace VyE::Platform;

TEST(PlatformClockTest, PerformanceCounterCountsNanosecondsMonotonically) {
    EXPECT_EQ(PerformanceFrequency(), 1000000000u);
    const std::uint64_t before = ReadPerformanceCounter();
    SleepMilliseconds(20);
    const std::uint64_t after = ReadPerformanceCounter();
    // At 10^9 ticks per second, 20 ms is 20,000,000 ticks.
    EXPECT_GE(after - before, 20000000u);
}

TEST(PlatformClockTest, MillisecondClockKeepsCountingWhileTheProcessSleeps) {
    // CPU time would stand still here; the wall clock must not.
    const int before = MillisecondClock();
    EXPECT_GE(before, 0);
    SleepMilliseconds(60);
    const int after = MillisecondClock();
    EXPECT_GE(after - before, 60);
    EXPECT_LT(after - before, 5000);
}

TEST(PlatformClockTest, CalendarTimeIsSecondsSinceTheEpoch) {
    const std::int64_t reference = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t now = CalendarTimeSeconds();
    EXPECT_LE(reference, now);
    // The reference is read first, so now cannot be smaller; one second of slack covers a second
    // boundary between the two reads.
    EXPECT_LE(now - reference, 1);
}

TEST(PlatformClockTest, NonPositiveSleepReturnsAtOnce) {
    const std::uint64_t before = ReadPerformanceCounter();
    SleepMilliseconds(0);
    SleepMilliseconds(-5);
    // 5,000,000 ticks is 5 ms, far below any real sleep.
    EXPECT_LT(ReadPerformanceCounter() - before, 5000000u);
}

}  // namespace
