/*
 * Checks that LogGLError asks glGetError exactly once per call. When an error is pending, it
 * writes one "Error: " line to standard error, adding ": " and the error's description to the
 * formatted text. The test binary defines its own glGetError, which hands out queued codes, and
 * counts how many times it is called.
 */
#include "engine/core/GlLog.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>

// Pending OpenGL errors as the driver would hand them out, oldest first.
namespace {
// Codes are popped from the front, so they come out in the order the test queued them.
std::deque<GLenum> PendingErrors;
int GetErrorCalls = 0;
}  // namespace

// The test binary defines this symbol itself, so the logger's call lands here. When the queue is
// empty it answers GL_NO_ERROR, as a driver with nothing pending would.
extern "C" GLenum GLAPIENTRY glGetError() {
    ++GetErrorCalls;
    if (PendingErrors.empty()) return GL_NO_ERROR;
    const GLenum error = PendingErrors.front();
    PendingErrors.pop_front();
    return error;
}

namespace {

// The format is always "[Window::Init] %s", so the text is passed as an argument; standard output
// must stay empty and standard error is returned.
std::string CheckpointOutput(const char* text) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LogGLError("[Window::Init] %s", text);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return err;
}

class LogGLErrorTest : public ::testing::Test {
protected:
    // Both globals outlive a single test, so they are reset here before each test.
    void SetUp() override {
        PendingErrors.clear();
        GetErrorCalls = 0;
    }
};

TEST_F(LogGLErrorTest, PrintsNothingWithoutAPendingError) {
    EXPECT_EQ(CheckpointOutput("Could not set OpenGL depth testing options"), "");
    EXPECT_EQ(GetErrorCalls, 1);
}

// Each call takes one code, so the second code waits for the next call. The third call finds the
// queue empty and prints nothing, which makes three glGetError calls in total.
TEST_F(LogGLErrorTest, PrintsOneLinePerCallAndLeavesFurtherErrorsPending) {
    PendingErrors = {GL_INVALID_ENUM, GL_INVALID_OPERATION};
    EXPECT_EQ(CheckpointOutput("Could not set OpenGL culling options"),
              "Error: [Window::Init] Could not set OpenGL culling options: invalid enumerant\n");
    EXPECT_EQ(PendingErrors.size(), 1u);
    EXPECT_EQ(CheckpointOutput("second"), "Error: [Window::Init] second: invalid operation\n");
    EXPECT_EQ(CheckpointOutput("third"), "");
    EXPECT_EQ(GetErrorCalls, 3);
}

TEST_F(LogGLErrorTest, PercentSignsOfTheTextStayLiteral) {
    PendingErrors = {GL_INVALID_VALUE};
    EXPECT_EQ(CheckpointOutput("%d%s"), "Error: [Window::Init] %d%s: invalid value\n");
}

}  // namespace
