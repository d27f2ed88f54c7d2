/*
 * Moves the camera from held inputs and hands its matrices to the shaders. Update turns the
 * milliseconds since the last CameraClock reading into seconds and shifts Position by the balance
 * of each opposing pair of bindings. It then turns Forward and Up by one pitch, yaw and roll
 * matrix. UploadActiveCamera copies ActiveCamera's view, projection, their product and its
 * inverse, its vectors and its clip planes into the Transformation block.
 */
#include "app/Camera.h"

#include <cmath>
#include <cstring>

#include "app/Input.h"
#include "app/MillisecondClock.h"
#include "engine/core/Matrix.h"
#include "engine/core/Window.h"
#include "engine/graphics/UniformLayout.h"
#include "engine/graphics/UniformManager.h"

Camera* ActiveCamera = nullptr;

namespace {

// Held gives exactly 1 or 0, so Balance below is always -1, 0 or +1 before it is scaled.
float Held(int binding) { return IsInputDown(binding) ? 1.0f : 0.0f; }

// Positive when the first binding is held and the second is not; both or
// neither cancel.
float Balance(int positive, int negative) { return Held(positive) - Held(negative); }

const Vec3 kWorldUp(0.0f, 1.0f, 0.0f);

// Copies a value into the CPU copy of a uniform block and marks it changed.
template <typename T>
void WriteMember(UniformBlock& block, int32_t offset, const T& value) {
    // Copies raw bytes at a byte offset, so the offset plus sizeof value must lie inside the
    // block's data.
    std::memcpy(block.data + offset, &value, sizeof value);
    block.dirty = true;
}

}  // namespace

Camera::Camera() { ActiveCamera = this; }

void Camera::LookAt(const Vec3& target) {
    Forward = Normalized(target - Position);
    const Vec3 d = Forward - kWorldUp;
    // When Forward matches world up within 1e-5 on every axis, crossing it with world up would
    // give a zero vector, so the other branch crosses with +Z instead.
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
    // Example: clock readings 1000 then 1016 give dt = 16 × 0.001 = 0.016 s, so a MoveSpeed of 10
    // moves 0.16 units.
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
    // All three rotations take their axes from before this update, so Forward and Up are turned by
    // the same matrix and stay perpendicular up to rounding.
    const Matrix turnMatrix = Multiply(Multiply(pitch, yaw), roll);

    Forward = TransformDirection(Forward, turnMatrix);
    Forward.Normalize();
    Up = TransformDirection(Up, turnMatrix);
    Up.Normalize();
}

void UploadActiveCamera() {
    const Camera& camera = *ActiveCamera;
    const Vec3 right = Normalized(Cross(camera.Forward, camera.Up));
    const Vec3 back = -camera.Forward;
    const Matrix view = Matrix::View(camera.Position, back, camera.Up, right);
    const Matrix projection =
        Matrix::Perspective(camera.FieldOfView, Window::WindowSize.Aspect, camera.NearPlane, camera.FarPlane);
    const Matrix viewProjection = Multiply(view, projection);
    const Matrix inverseViewProjection = Inverse(viewProjection);

    UniformBlock* block = UniformManager::Block(UniformOffsets::TransformationBlock);
    // Without a block or its CPU copy nothing is written, and the dirty flag stays as it was.
    if (block == nullptr || block->data == nullptr) return;
    WriteMember(*block, UniformOffsets::View, view);
    WriteMember(*block, UniformOffsets::Projection, projection);
    WriteMember(*block, UniformOffsets::ViewProjection, viewProjection);
    WriteMember(*block, UniformOffsets::InverseViewProjection, inverseViewProjection);
    WriteMember(*block, UniformOffsets::CameraDir, camera.Forward);
    WriteMember(*block, UniformOffsets::CameraPos, camera.Position);
    WriteMember(*block, UniformOffsets::CameraUp, camera.Up);
    WriteMember(*block, UniformOffsets::FarClipPlane, camera.FarPlane);
    WriteMember(*block, UniformOffsets::NearClipPlane, camera.NearPlane);
}
