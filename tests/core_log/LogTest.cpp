/*
 * Tests the console logging functions by capturing standard output and standard error around each
 * call. Each line starts with a prefix naming its level, and that prefix decides the stream:
 * "Info: " goes to standard output, while "Error: " and "Fatal Error: " go to standard error. The
 * formatted text is printed once, as it is, followed by a line break. A line longer than the line
 * buffer is cut so that it still ends in a line break.
 */
#include "engine/core/GlLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Text one action wrote to each stream; an empty string means nothing was written there.
struct Captured {
    std::string out;
    std::string err;
};

// Starts capturing both streams before the action runs, so output that goes to the wrong stream
// ends up as a non-empty string and the test fails.
template <class Action>
Captured Capture(Action action) {
    CaptureStdout();
    CaptureStderr();
    action();
    Captured result;
    result.err = GetCapturedStderr();
    result.out = GetCapturedStdout();
    return result;
}

TEST(LogTest, InfoGoesToStandardOutputAndErrorToStandardError) {
    const Captured info = Capture([] { LogInfo("Tree %d generated", 1); });
    EXPECT_EQ(info.out, "Info: Tree 1 generated\n");
    EXPECT_EQ(info.err, "");

    const Captured error = Capture([] { LogError("Tree %d generated", 1); });
    EXPECT_EQ(error.out, "");
    EXPECT_EQ(error.err, "Error: Tree 1 generated\n");
}

// The logger adds its own line break, so a format that already ends in one gives a second, empty
// line.
TEST(LogTest, TextEndingInALineBreakLeavesAnEmptyLine) {
    const Captured info = Capture([] { LogInfo("OpenGL Max Version: %s\n", "4.5"); });
    EXPECT_EQ(info.out, "Info: OpenGL Max Version: 4.5\n\n");
}

// The formatted result is not used as a format again, so "%d", "%n" and "%%" inside an argument
// come out unchanged.
TEST(LogTest, PercentSignsInTheFormattedTextArePrintedAsTheyAre) {
    const Captured info = Capture([] { LogInfo("%s", "100%d %s %%"); });
    EXPECT_EQ(info.out, "Info: 100%d %s %%\n");
    const Captured error = Capture([] { LogError("[Shader] %s", "line %n"); });
    EXPECT_EQ(error.err, "Error: [Shader] line %n\n");
}

TEST(LogTest, OverlongTextIsCutInsideTheLineBuffer) {
    const std::string longText(3 * ConsoleLineBufferSize, 'x');
    struct Case {
        void (*log)(const char*, ...);
        const char* prefix;
        bool toStdout;
    };
    // Both functions share one buffer size; each row names the function, its prefix and the stream
    // that should receive it.
    const Case cases[] = {{LogInfo, "Info: ", true}, {LogError, "Error: ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const Captured captured = Capture([&] { c.log("%s", longText.c_str()); });
        const std::string& line = c.toStdout ? captured.out : captured.err;
        ASSERT_EQ(line.size(), static_cast<std::size_t>(ConsoleLineBufferSize));  // 6143 characters + line break
        EXPECT_EQ(line.rfind(c.prefix, 0), 0u);
        EXPECT_EQ(line.back(), '\n');
        // Everything from the end of the prefix up to the final line break is 'x', so the first
        // character that is not 'x' is the line break at size - 1.
        EXPECT_EQ(line.find_first_not_of('x', std::string(c.prefix).size()), line.size() - 1);
    }
}

TEST(LogTest, OutOfMemoryLineGoesStraightToStandardError) {
    const Captured captured = Capture([] { LogOutOfMemory(4096); });
    EXPECT_EQ(captured.out, "");
    EXPECT_EQ(captured.err, "Error: Out of Memory. Could not allocate 4096 byte.\n");
}

}  // namespace

namespace {

// Without a window, the fatal error is printed to standard error and the call returns, so the test
// process keeps running.
TEST(LogTest, FatalErrorBeforeTheWindowExistsPrintsAndReturns) {
    const Captured captured = Capture([] { LogFatalError("[%s] Could not start.", "Test"); });
    EXPECT_EQ(captured.out, "");
    EXPECT_EQ(captured.err, "Fatal Error: [Test] Could not start.\n");
}

}  // namespace
