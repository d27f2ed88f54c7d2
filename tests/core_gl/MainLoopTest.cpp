#include "app/FrameStats.h"
#include "app/FrameTimer.h"
#include "app/Scene.h"
#include "engine/core/GlLog.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

void StopFromInsideTheLoop(int) { LogFatalError("[Test] stop after %d ms", 300); }

// Runs the whole program frame in this process: start-up, frame ticks, a
// fatal error from a timer, and the shutdown when the loop leaves.
[[noreturn]] void RunFrameUntilFatalError() {
    SetUpScene();
    glutTimerFunc(1, OnFrameTimer, 0);
    glutTimerFunc(300, StopFromInsideTheLoop, 0);
    glutMainLoop();
    std::fprintf(stderr, "loop returned frames>0=%d shutdowns=%d\n", FrameStats::PresentedFrames() > 0 ? 1 : 0,
                 FrameStats::Shutdowns());
    std::fflush(stderr);
    std::exit(0);
}

TEST(MainLoopTest, FatalErrorEndsTheLoopAfterOneShutdown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFrameUntilFatalError(), testing::ExitedWithCode(0),
                "Fatal Error: \\[Test\\] stop after 300 ms\n.*loop returned frames>0=1 shutdowns=1\n");
}

}  // namespace
