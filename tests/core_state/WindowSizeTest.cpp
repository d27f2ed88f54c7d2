/*
 * Tests the shared window size record. It starts as InitialWindowSize, and OnReshape stores width,
 * height, aspect ratio and both inverses in single precision, then issues glViewport over the
 * whole window. glViewport is one of the directly defined recording functions, so Clear is enough
 * and Install is not needed. The record is restored after each test because it is static state.
 */
#include "RecordingGL.h"

#include "engine/core/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using ::testing::ElementsAre;

namespace {

class WindowSizeTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingGL::Clear(); }
    // Window::WindowSize persists between tests, so each test leaves it back at its start value.
    void TearDown() override { Window::WindowSize = InitialWindowSize; }
};

TEST_F(WindowSizeTest, StartsWithThe800By600Record) {
    const WindowSizeRecord& size = Window::WindowSize;
    EXPECT_EQ(size.Width, 800);
    EXPECT_EQ(size.Height, 600);
    EXPECT_EQ(size.Aspect, 800.0f / 600.0f);
    EXPECT_EQ(size.InvWidth, 1.0f / 800.0f);
    EXPECT_EQ(size.InvHeight, 1.0f / 600.0f);
}

TEST_F(WindowSizeTest, ReshapeRecordsSizeInSinglePrecisionAndSetsTheViewport) {
    Window::OnReshape(1024, 768);
    const WindowSizeRecord& size = Window::WindowSize;
    EXPECT_EQ(size.Width, 1024);
    EXPECT_EQ(size.Height, 768);
    // 1024 / 768 computed in float rounds to 1.3333334f, and the exact comparison requires
    // single-precision arithmetic.
    EXPECT_EQ(size.Aspect, 1.3333334f);
    EXPECT_EQ(size.InvWidth, 1.0f / 1024.0f);
    EXPECT_EQ(size.InvHeight, 1.0f / 768.0f);
    EXPECT_THAT(RecordingGL::Calls(), ElementsAre("glViewport(0, 0, 1024, 768)"));
}

// No guard against zero: the height is stored as 0, the aspect and the inverse height become
// non-finite, and the inverse width is unaffected.
TEST_F(WindowSizeTest, ZeroHeightIsStoredAsItComes) {
    Window::OnReshape(640, 0);
    EXPECT_EQ(Window::WindowSize.Height, 0);
    EXPECT_FALSE(std::isfinite(Window::WindowSize.Aspect));
    EXPECT_FALSE(std::isfinite(Window::WindowSize.InvHeight));
    EXPECT_EQ(Window::WindowSize.InvWidth, 1.0f / 640.0f);
}

}  // namespace
