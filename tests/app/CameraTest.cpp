/*
 * Tests Camera against a simulated millisecond clock. SetUp points CameraClock at SimulatedClock,
 * starting at 5000, and RunFrames advances that time before each Update, so movement and turning
 * can be checked against exact elapsed times. Key and button state reaches the camera through the
 * shared input handlers (OnKeyDown, OnSpecialKeyDown, OnMouseButton), which Update reads. TearDown
 * puts back the wall clock, clears input and drops ActiveCamera, because each constructed Camera
 * makes itself active.
 */
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cmath>
#include <vector>

#include "app/Camera.h"
#include "app/Input.h"
#include "app/MillisecondClock.h"

namespace {

// Shared by SimulatedClock and RunFrames; SetUp resets it to 5000 so no test depends on time left
// over from an earlier one.
int simulatedNow = 0;
int SimulatedClock() { return simulatedNow; }

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInputState();
        simulatedNow = 5000;
        // Set before any Camera in a test body exists, so every Update in the test reads the
        // simulated time.
        CameraClock = SimulatedClock;
    }
    void TearDown() override {
        CameraClock = ReadWallClockMilliseconds;
        ResetInputState();
        // Each test's cameras are locals, so the pointer would dangle into the next test.
        ActiveCamera = nullptr;
    }
    // Runs frames of the given lengths (milliseconds), updating after each.
    static void RunFrames(Camera& camera, const std::vector<int>& frameLengths) {
        for (int ms : frameLengths) {
            // Time moves before Update so that this Update sees exactly this frame's length as
            // elapsed time.
            simulatedNow += ms;
            camera.Update();
        }
    }
};

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST_F(CameraTest, ConstructionSetsTheDefaultsAndBecomesActive) {
    Camera camera;
    EXPECT_EQ(ActiveCamera, &camera);
    EXPECT_EQ(camera.KeyForward, 'w');
    EXPECT_EQ(camera.KeyLeft, 'a');
    EXPECT_EQ(camera.KeyRight, 'd');
    EXPECT_EQ(camera.KeyBackward, 's');
    EXPECT_EQ(camera.KeyUp, 0);
    EXPECT_EQ(camera.KeyDown, 0);
    EXPECT_EQ(camera.KeyRollRight, 0);
    EXPECT_EQ(camera.KeyRollLeft, 0);
    EXPECT_EQ(camera.KeyPitchUp, 356);
    EXPECT_EQ(camera.KeyPitchDown, 358);
    EXPECT_EQ(camera.KeyYawLeft, 355);
    EXPECT_EQ(camera.KeyYawRight, 357);
    EXPECT_FLOAT_EQ(camera.Forward.z, 1.0f);
    EXPECT_FLOAT_EQ(camera.Up.y, 1.0f);
    EXPECT_FLOAT_EQ(camera.NearPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera.FarPlane, 1000.0f);
    EXPECT_FLOAT_EQ(camera.FieldOfView, 0.6f);
    EXPECT_TRUE(camera.YawAroundWorldUp);
    EXPECT_FLOAT_EQ(camera.MoveSpeed, 1.0f);
    EXPECT_FLOAT_EQ(camera.TurnSpeed, 1.0f);
}

// From (0, 20, -20) towards the origin the direction is (0, -20, 20), which normalises to (0,
// -0.7071, 0.7071).
TEST_F(CameraTest, LookAtTheOriginFromTheSceneStartAndTheFirstUpdateNormalisesUp) {
    Camera camera;
    camera.Position = Vec3(0.0f, 20.0f, -20.0f);
    camera.LookAt(Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(camera.Forward.x, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.Forward.y, -0.70710678f, 1e-6f);
    EXPECT_NEAR(camera.Forward.z, 0.70710678f, 1e-6f);
    EXPECT_NEAR(camera.Up.x, 0.0f, 1e-6f);
    // LookAt leaves Up at (0, 0.5, 0.5), whose length is about 0.707; the first Update rescales it
    // to unit length.
    EXPECT_NEAR(camera.Up.y, 0.5f, 1e-6f);
    EXPECT_NEAR(camera.Up.z, 0.5f, 1e-6f);

    camera.Update();
    EXPECT_NEAR(camera.Up.y, 0.70710678f, 1e-6f);
    EXPECT_NEAR(camera.Up.z, 0.70710678f, 1e-6f);
    EXPECT_FLOAT_EQ(camera.Position.y, 20.0f);
    // No frame has run, so Update stored the SetUp time of 5000 and moved nothing.
    EXPECT_EQ(camera.LastClock, simulatedNow);
}

// Forward here is parallel to world Y, so Up cannot be taken from that axis; the test only checks
// that Up comes out finite and of unit length.
TEST_F(CameraTest, LookingStraightUpUsesTheZAxisForUp) {
    Camera camera;
    camera.LookAt(Vec3(0.0f, 5.0f, 0.0f));
    camera.Update();
    EXPECT_TRUE(std::isfinite(camera.Up.x) && std::isfinite(camera.Up.y) && std::isfinite(camera.Up.z));
    EXPECT_NEAR(Length(camera.Up), 1.0f, 1e-6f);
}

// Every schedule sums to 1000 ms (50 × 20, 25 × 40, 1000, and 1 + 3 + 250 + 17 + 400 + 29 + 300),
// so at MoveSpeed 10 each must move 10 units.
TEST_F(CameraTest, HoldingForwardForOneSecondMovesMoveSpeedUnitsAtAnyFrameRate) {
    const std::vector<std::vector<int>> frameSchedules = {
        std::vector<int>(50, 20),       // 50 fps
        std::vector<int>(25, 40),       // 25 fps
        {1000},                         // one long frame
        {1, 3, 250, 17, 400, 29, 300},  // irregular
    };
    for (const auto& frames : frameSchedules) {
        Camera camera;
        camera.Position = Vec3(0.0f, 20.0f, -20.0f);
        camera.LookAt(Vec3(0.0f, 0.0f, 0.0f));
        camera.MoveSpeed = 10.0f;
        // This Update records LastClock, so the held key only counts the time from here on.
        camera.Update();
        const Vec3 start = camera.Position;
        const Vec3 forward = camera.Forward;
        OnKeyDown('w', 0, 0);
        RunFrames(camera, frames);
        OnKeyUp('w', 0, 0);
        const Vec3 moved = camera.Position - start;
        EXPECT_NEAR(Length(moved), 10.0f, 1e-3f) << frames.size() << " frames";
        // Dividing by the 10 units travelled gives the unit direction of movement, which must
        // match Forward.
        EXPECT_NEAR(moved.y / 10.0f, forward.y, 1e-4f);
        EXPECT_NEAR(moved.z / 10.0f, forward.z, 1e-4f);
    }
}

// With every opposite pair held for 1000 ms, the camera stays at the origin and keeps its default
// Forward (+z) and Up (+y).
TEST_F(CameraTest, OppositeKeysCancel) {
    Camera camera;
    camera.Update();
    OnKeyDown('w', 0, 0);
    OnKeyDown('s', 0, 0);
    OnKeyDown('a', 0, 0);
    OnKeyDown('d', 0, 0);
    OnSpecialKeyDown(GLUT_KEY_LEFT, 0, 0);
    OnSpecialKeyDown(GLUT_KEY_RIGHT, 0, 0);
    OnSpecialKeyDown(GLUT_KEY_UP, 0, 0);
    OnSpecialKeyDown(GLUT_KEY_DOWN, 0, 0);
    RunFrames(camera, {500, 500});
    EXPECT_FLOAT_EQ(camera.Position.x, 0.0f);
    EXPECT_FLOAT_EQ(camera.Position.y, 0.0f);
    EXPECT_FLOAT_EQ(camera.Position.z, 0.0f);
    EXPECT_FLOAT_EQ(camera.Forward.z, 1.0f);
    EXPECT_FLOAT_EQ(camera.Up.y, 1.0f);
}

// Three 100 ms frames at TurnSpeed 1 give a turn of 0.3 radians, so the turned component must be
// ±sin(0.3), about 0.2955.
TEST_F(CameraTest, ArrowKeysTurnAsTheUserExpects) {
    struct Case {
        int specialKey;
        int expectedSign;  // of Forward.x for yaw, of Forward.y for pitch
        bool yaw;
    };
    const Case cases[] = {
        {GLUT_KEY_LEFT, +1, true},  // a left turn from +z goes towards +x
        {GLUT_KEY_RIGHT, -1, true},
        {GLUT_KEY_UP, +1, false},
        {GLUT_KEY_DOWN, -1, false},
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.Update();
        OnSpecialKeyDown(c.specialKey, 0, 0);
        RunFrames(camera, {100, 100, 100});
        OnSpecialKeyUp(c.specialKey, 0, 0);
        const float turned = c.yaw ? camera.Forward.x : camera.Forward.y;
        EXPECT_NEAR(turned, c.expectedSign * std::sin(0.3f), 1e-4f) << c.specialKey;
        EXPECT_NEAR(Length(camera.Forward), 1.0f, 1e-6f);
        EXPECT_NEAR(Length(camera.Up), 1.0f, 1e-6f);
    }
}

// Wheel buttons 3 and 4 and pointer motion are held for 300 ms; none of them is bound, so nothing
// may move.
TEST_F(CameraTest, MouseWheelAndMotionLeaveTheCameraAlone) {
    Camera camera;
    camera.Update();
    OnMouseButton(3, GLUT_DOWN, 0, 0);
    OnMouseButton(4, GLUT_DOWN, 0, 0);
    OnMouseMove(10, 10);
    RunFrames(camera, {300});
    EXPECT_FLOAT_EQ(camera.Position.z, 0.0f);
    EXPECT_FLOAT_EQ(camera.Forward.z, 1.0f);
}

// 1000 ms at the default MoveSpeed of 1 along the default Forward (+z) gives z = 1.
TEST_F(CameraTest, AMouseButtonBindingDrivesMovement) {
    Camera camera;
    camera.KeyForward = 512;  // left button
    camera.Update();
    OnMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    RunFrames(camera, {1000});
    EXPECT_NEAR(camera.Position.z, 1.0f, 1e-6f);
}

}  // namespace
