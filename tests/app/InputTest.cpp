/*
 * Drives the input handlers directly and records what they report. SetUp installs lambdas on
 * KeyDownHook, KeyUpHook and MouseMoveHook that append to the global vectors, and TearDown removes
 * them. Bindings are plain integers: ordinary keys keep their character code, special keys take
 * code + 255 (1 to 117 give 256 to 372), and mouse buttons use 512 to 514. Any other value reads
 * as released.
 */
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/Input.h"
#include "engine/core/Window.h"

namespace {

std::vector<int> downEvents;
std::vector<int> upEvents;
std::vector<std::pair<float, float>> moves;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInputState();
        downEvents.clear();
        upEvents.clear();
        moves.clear();
        KeyDownHook = [](int binding) { downEvents.push_back(binding); };
        KeyUpHook = [](int binding) { upEvents.push_back(binding); };
        MouseMoveHook = [](float dx, float dy) { moves.emplace_back(dx, dy); };
        // The motion test's expected coordinates assume this initial 800 x 600 size.
        Window::WindowSize = InitialWindowSize;
    }
    void TearDown() override {
        KeyDownHook = nullptr;
        KeyUpHook = nullptr;
        MouseMoveHook = nullptr;
        ResetInputState();
    }
};

TEST_F(InputTest, OrdinaryAndSpecialKeysMapToTheirTableEntries) {
    struct Case {
        void (*down)(int);
        int code;
        int binding;
    };
    // A special key maps to code + 255: GLUT_KEY_LEFT (100) gives 355, and code 1 and code 117
    // give the table ends 256 and 372; ordinary keys such as 'w' and 255 map to themselves.
    const Case cases[] = {
        {[](int c) { OnKeyDown(static_cast<unsigned char>(c), 0, 0); }, 'w', 119},
        {[](int c) { OnKeyDown(static_cast<unsigned char>(c), 0, 0); }, 255, 255},
        {[](int c) { OnSpecialKeyDown(c, 0, 0); }, GLUT_KEY_LEFT, 355},
        {[](int c) { OnSpecialKeyDown(c, 0, 0); }, GLUT_KEY_UP, 356},
        {[](int c) { OnSpecialKeyDown(c, 0, 0); }, GLUT_KEY_RIGHT, 357},
        {[](int c) { OnSpecialKeyDown(c, 0, 0); }, GLUT_KEY_DOWN, 358},
        {[](int c) { OnSpecialKeyDown(c, 0, 0); }, 1, 256},
        {[](int c) { OnSpecialKeyDown(c, 0, 0); }, 117, 372},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        EXPECT_FALSE(IsInputDown(c.binding));
        c.down(c.code);
        EXPECT_TRUE(IsInputDown(c.binding));
        ASSERT_FALSE(downEvents.empty());
        EXPECT_EQ(downEvents.back(), c.binding);
    }
    // Only the left key is released, so it must be the only up event, even though the other keys
    // stay down.
    OnSpecialKeyUp(GLUT_KEY_LEFT, 0, 0);
    EXPECT_FALSE(IsInputDown(355));
    EXPECT_EQ(upEvents, std::vector<int>{355});
}

TEST_F(InputTest, SpecialCodesOutsideTheTableAreIgnored) {
    // 0 and 118 sit just outside the 1 to 117 table; the negative and large codes must not index
    // the table at all.
    for (int code : {0, -1, 118, 1000, -100000}) {
        OnSpecialKeyDown(code, 0, 0);
        OnSpecialKeyUp(code, 0, 0);
    }
    EXPECT_TRUE(downEvents.empty());
    EXPECT_TRUE(upEvents.empty());
    for (int i = 0; i < kKeyStateCount; ++i) EXPECT_FALSE(KeyStates[i]) << i;
    // Bindings outside both ranges read as released instead of reading memory.
    for (int binding : {-1, 373, 511, 515, 100000}) EXPECT_FALSE(IsInputDown(binding)) << binding;
}

// The up hook fires even though the key was never down and its state was already false.
TEST_F(InputTest, ReleasingAKeyNeverPressedStillCallsTheUpHook) {
    OnKeyUp('q', 0, 0);
    EXPECT_FALSE(KeyStates['q']);
    EXPECT_EQ(upEvents, std::vector<int>{'q'});
}

// Middle maps to 513 and left to 512; each press and release reaches the hooks in order.
TEST_F(InputTest, MouseButtonsFollowBindings512To514AndWheelIsIgnored) {
    OnMouseButton(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 5, 5);
    EXPECT_TRUE(IsInputDown(513));
    EXPECT_FALSE(IsInputDown(512));
    OnMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 5);
    EXPECT_TRUE(IsInputDown(512));
    OnMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 5, 5);
    EXPECT_FALSE(IsInputDown(512));
    EXPECT_EQ(downEvents, (std::vector<int>{513, 512}));
    EXPECT_EQ(upEvents, std::vector<int>{512});

    downEvents.clear();
    upEvents.clear();
    // Wheel codes 3 and 4 and the out-of-range -1 produce no events and do not touch the three
    // button slots; the middle button pressed earlier stays down.
    for (int wheel : {3, 4, -1}) {
        OnMouseButton(wheel, GLUT_DOWN, 0, 0);
        OnMouseButton(wheel, GLUT_UP, 0, 0);
    }
    EXPECT_TRUE(downEvents.empty());
    EXPECT_TRUE(upEvents.empty());
    EXPECT_TRUE(MouseButtons[1]);
    EXPECT_FALSE(MouseButtons[0]);
    EXPECT_FALSE(MouseButtons[2]);
}

// x maps 0..800 onto -1..1, and y is flipped so the top edge is +1: (400, 300) gives (0, 0) and
// (800, 0) gives (1, 1).
TEST_F(InputTest, MouseMotionReportsMovementInNormalisedWindowCoordinates) {
    OnMouseMove(400, 300);  // the centre of 800 x 600
    OnMouseMove(800, 0);    // top right corner
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_FLOAT_EQ(moves[0].first, 0.0f);
    EXPECT_FLOAT_EQ(moves[0].second, 0.0f);
    EXPECT_FLOAT_EQ(moves[1].first, 1.0f);
    EXPECT_FLOAT_EQ(moves[1].second, 1.0f);
    EXPECT_FLOAT_EQ(LastMouseX, 1.0f);
    EXPECT_FLOAT_EQ(LastMouseY, 1.0f);
    // Nothing else reads motion: no key or button changed.
    EXPECT_TRUE(downEvents.empty());
}

}  // namespace
