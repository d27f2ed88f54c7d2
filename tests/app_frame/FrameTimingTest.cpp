/*
 * Checks the frame timing arithmetic (the frame timer delay, lap truncation and the update wait),
 * then times Stopwatch and UpdateThreadMain against real sleeps. UpdateThreadMain keeps calling
 * UpdateHook until the hook is null.
 */
#include "app/FrameTimer.h"
#include "app/Stopwatch.h"
#include "app/UpdateThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Delay is 20 minus the tick in whole milliseconds, floored at 0: 0.0126 s truncates to 12, giving
// 8; 0.0199 gives 1; 0.025 gives 0.
TEST(FrameTimerTest, DelayIsTwentyMillisecondsLessTheTruncatedTickDuration) {
    struct Case {
        double tickSeconds;
        int delay;
    };
    const Case cases[] = {
        {0.0, 20}, {0.0005, 20}, {0.0199, 1}, {0.0200, 0}, {0.0209, 0}, {0.025, 0}, {1.5, 0}, {0.0126, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(NextFrameTimerDelay(c.tickSeconds), c.delay) << c.tickSeconds << " s";
}

TEST(FrameTimerTest, LapMillisecondsTruncatesTowardZero) {
    EXPECT_EQ(LapMilliseconds(0.0199), 19);
    EXPECT_EQ(LapMilliseconds(0.0009999), 0);
    // -1.5 ms truncates toward zero to -1, not down to -2.
    EXPECT_EQ(LapMilliseconds(-0.0015), -1);
}

// Unlike the frame delay, this wait is not floored: 0.030 s gives 12 - 30 = -18.
TEST(UpdateThreadTest, WaitIsTwelveMillisecondsLessTheHookDuration) {
    EXPECT_EQ(UpdateWaitMilliseconds(0.0), 12);
    EXPECT_EQ(UpdateWaitMilliseconds(0.0119), 1);
    EXPECT_EQ(UpdateWaitMilliseconds(0.012), 0);
    EXPECT_EQ(UpdateWaitMilliseconds(0.030), -18);
}

TEST(StopwatchTest, LapMeasuresWallClockTimeSinceThePreviousLap) {
    Stopwatch stopwatch;
    stopwatch.Lap();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double slept = stopwatch.Lap();
    EXPECT_GE(slept, 0.030);
    EXPECT_LT(slept, 5.0);
    const double immediate = stopwatch.Lap();
    EXPECT_GE(immediate, 0.0);
    EXPECT_LT(immediate, slept);
}

// Atomic because the hook runs on the update thread while the test thread reads the count.
std::atomic<int> HookCalls{0};
constexpr int HookCallsBeforeRemoval = 5;

void CountingHook() {
    // Clearing the hook from inside its fifth call is what makes UpdateThreadMain return, so
    // join() finishes.
    if (++HookCalls == HookCallsBeforeRemoval) UpdateHook.store(nullptr);
}

TEST(UpdateThreadTest, RunsTheHookOnA12MillisecondRasterUntilItIsRemoved) {
    HookCalls = 0;
    UpdateHook.store(CountingHook);
    Stopwatch stopwatch;
    stopwatch.Lap();
    std::thread thread(UpdateThreadMain);
    thread.join();
    const double seconds = stopwatch.Lap();
    EXPECT_EQ(HookCalls.load(), HookCallsBeforeRemoval);
    // Four full waits of about 12 ms lie between the five calls.
    EXPECT_GE(seconds, 0.040);
}

TEST(UpdateThreadTest, EndsAtOnceWithoutAHook) {
    UpdateHook.store(nullptr);
    Stopwatch stopwatch;
    stopwatch.Lap();
    std::thread thread(UpdateThreadMain);
    thread.join();
    EXPECT_LT(stopwatch.Lap(), 1.0);
}

}  // namespace
