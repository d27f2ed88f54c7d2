#include "app/Camera.h"

#include <cmath>

#include "app/Input.h"
#include "app/MillisecondClock.h"
#include "engine/core/Matrix.h"

Camera* ActiveCamera = nullptr;

namespace {

float Held(int binding) { return IsInputDown(binding) ? 1.0f : 0.0f; }

// Positive when the first binding is held and the second is not; both or
// neither cancel.
float Balance(int positive, int negative) { return Held(positive) - Held(negative); }

const Vec3 kWorldUp(0.0f, 1.0f, 0.0f);

}  // namespace

Camera::Camera() { ActiveCamera = this; }

void Camera::LookAt(const Vec3& target) {
    Forward = Normalized(target - Position);
    const Vec3 d = Forward - kWorldUp;
    const bool straightUp = !(std::fabs(d.x) > 1e-5f || std::fabs(d.y) > 1e-5f || std::fabs(d.z) > 1e-5f);
    if (!straightUp) {
        const Vec3 t = Cross(kWorldUp, Forward);
        Up = Cross(Forward, t);
    } else {
        Up = Cross(Vec3(0.0f, 0.0f, 1.0f), Forward);
    }
}

void Camera::Update() {
    const int now = CameraClock();
    const float dt = static_cast<float>(now - LastClock) * 0.001f;
    LastClock = now;

    const Vec3 right = Normalized(Cross(Forward, Up));
    const float step = MoveSpeed * dt;
    const float turn = TurnSpeed * dt;

    Vec3 move = Forward * (Balance(KeyForward, KeyBackward) * step) + right * (Balance(KeyRight, KeyLeft) * step);
    move = move + Up * (Balance(KeyUp, KeyDown) * step);
    Position += move;

    const Matrix pitch = Matrix::RotationAxis(right, Balance(KeyPitchUp, KeyPitchDown) * turn);
    const float yawAngle = Balance(KeyYawLeft, KeyYawRight) * turn;
    const Matrix yaw = YawAroundWorldUp ? Matrix::RotationY(yawAngle) : Matrix::RotationAxis(Up, yawAngle);
    const Matrix roll = Matrix::RotationAxis(Forward, Balance(KeyRollRight, KeyRollLeft) * turn);
    const Matrix turnMatrix = Multiply(Multiply(pitch, yaw), roll);

    Forward = TransformDirection(Forward, turnMatrix);
    Forward.Normalize();
    Up = TransformDirection(Up, turnMatrix);
    Up.Normalize();
}
