// The frame tick's camera step writes the Transformation block's CPU copy.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/Camera.h"
#include "engine/core/Matrix.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderDirectives.h"
#include "engine/graphics/UniformLayout.h"
#include "engine/graphics/UniformManager.h"

namespace {

// Used as all three Window callbacks; this test never runs the main loop.
void Nothing() {}

template <typename T>
T ReadMember(const UniformBlock& block, int offset) {
    T value;
    std::memcpy(&value, block.data + offset, sizeof value);
    return value;
}

void ExpectSameMatrix(const Matrix& actual, const Matrix& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << i;
}

TEST(CameraUploadTest, WritesViewProjectionAndVectorsAtTheirOffsets) {
    // Captured so the start-up messages from Window::Init and UniformManager::Init stay out of the
    // test output.
    testing::internal::CaptureStdout();
    Window::Init(Nothing, Nothing, Nothing);
    RegisterDirective("#header uniforms", &UniformHeaderDirective);
    RegisterDirective("#name", &NameDirective);
    UniformManager::Init();
    testing::internal::GetCapturedStdout();

    Camera camera;
    camera.Position = Vec3(0.0f, 20.0f, -20.0f);
    camera.LookAt(Vec3(0.0f, 0.0f, 0.0f));
    camera.Update();
    // The aspect changes after Update, and the expected projection uses 2.0, so the upload must
    // read the window aspect when it runs.
    Window::WindowSize.Aspect = 2.0f;  // a resize reaches the next upload

    UniformBlock& block = *UniformManager::Block(UniformOffsets::TransformationBlock);
    // Cleared first so the next check proves that UploadActiveCamera marked the block.
    block.dirty = false;
    UploadActiveCamera();
    EXPECT_TRUE(block.dirty);

    // Rebuilds the expected matrices the same way: right is the normalised Forward × Up, and the
    // view takes the negated Forward.
    const Vec3 right = Normalized(Cross(camera.Forward, camera.Up));
    const Matrix view = Matrix::View(camera.Position, -camera.Forward, camera.Up, right);
    const Matrix projection = Matrix::Perspective(0.6f, 2.0f, 0.5f, 1000.0f);
    const Matrix viewProjection = Multiply(view, projection);
    ExpectSameMatrix(ReadMember<Matrix>(block, UniformOffsets::View), view);
    ExpectSameMatrix(ReadMember<Matrix>(block, UniformOffsets::Projection), projection);
    ExpectSameMatrix(ReadMember<Matrix>(block, UniformOffsets::ViewProjection), viewProjection);
    ExpectSameMatrix(ReadMember<Matrix>(block, UniformOffsets::InverseViewProjection), Inverse(viewProjection));
    // The four 64-byte matrices fill offsets 0 to 255, so the vectors follow at 16-byte steps; the
    // floats at 284 and 300 fill the fourth slot after direction and up.
    const Vec3 position = ReadMember<Vec3>(block, 256), direction = ReadMember<Vec3>(block, 272);
    const Vec3 up = ReadMember<Vec3>(block, 288);
    EXPECT_EQ(position.z, -20.0f);
    EXPECT_EQ(direction.y, camera.Forward.y);
    EXPECT_EQ(up.z, camera.Up.z);
    // The default near plane (0.5) and far plane (1000).
    EXPECT_EQ(ReadMember<float>(block, 284), 0.5f);
    EXPECT_EQ(ReadMember<float>(block, 300), 1000.0f);
    // The camera is a local, so the pointer would dangle after the test.
    ActiveCamera = nullptr;
}

}  // namespace
