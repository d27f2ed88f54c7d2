#pragma once
// The demo's free-flying camera. Input callbacks only record key states;
// Camera::Update turns them into movement once per displayed frame, scaled by
// the wall-clock time since the previous update, so speed does not depend on
// the frame rate. UploadActiveCamera hands the active camera's matrices to
// the shaders through the Transformation uniform block.
#include "engine/core/Vec3.h"

class Camera {
public:
    // Stores the defaults below and becomes the active camera.
    Camera();

    // Aims at target. Up is left unnormalised; the next Update normalises it.
    void LookAt(const Vec3& target);

    // One movement step from the input state.
    void Update();

    int KeyForward = 119;   // "w"
    int KeyLeft = 97;       // "a"
    int KeyRight = 100;     // "d"
    int KeyBackward = 115;  // "s"
    int KeyUp = 0;          // unbound (character 0)
    int KeyDown = 0;
    int KeyRollRight = 0;
    int KeyRollLeft = 0;
    int KeyPitchUp = 356;    // arrow up
    int KeyPitchDown = 358;  // arrow down
    int KeyYawLeft = 355;    // arrow left
    int KeyYawRight = 357;   // arrow right
    int LastClock = 0;       // millisecond clock at the previous Update
    Vec3 Position{0.0f, 0.0f, 0.0f};
    Vec3 Forward{0.0f, 0.0f, 1.0f};
    Vec3 Up{0.0f, 1.0f, 0.0f};
    float NearPlane = 0.5f;
    float FarPlane = 1000.0f;
    float FieldOfView = 0.6f;  // full vertical angle, radians
    bool YawAroundWorldUp = true;
    float MoveSpeed = 1.0f;  // units per second
    float TurnSpeed = 1.0f;  // radians per second
};

// The camera whose data reaches the shaders; owned by the scene.
extern Camera* ActiveCamera;

// The frame tick's camera step: writes the active camera's view, projection
// and vectors into the Transformation block and marks it changed.
void UploadActiveCamera();
