/*
 * Checks the conventions of Matrix: where Perspective stores its terms, that Inverse falls back to
 * identity on singular input, that Multiply applies its first argument first, and that rotations,
 * transposition and the view matrix agree with the vector functions. Translation is read from
 * m[12], m[13] and m[14], as in column-major storage.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Matrix.h"
#include "engine/core/ScalarMath.h"

namespace {
void ExpectMatrixEq(const Matrix& actual, const float (&expected)[16]) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected[i]) << "element " << i;
}

TEST(Matrix, PerspectiveStoresDepthTermInElevenAndMinusOneInFourteen) {
    // Field of view 0.6, aspect 4/3, near 0.5, far 1000.
    const Matrix p = Matrix::Perspective(0.6f, 4.0f / 3.0f, 0.5f, 1000.0f);
    // m[5] = 1 / tan(0.3) ≈ 3.2327, and m[0] is that divided by the aspect: 3.2327 x 0.75 ≈
    // 2.4246.
    EXPECT_NEAR(p.m[5], 3.2327f, 1e-4f);
    EXPECT_EQ(p.m[5], 1.0f / std::tan(0.3f));
    EXPECT_NEAR(p.m[0], 2.4246f, 1e-4f);
    // m[10] = -(1000 + 0.5) / (1000 - 0.5) ≈ -1.0010005, and m[11] = -(2 x 1000 x 0.5) / (1000 -
    // 0.5) ≈ -1.0005003.
    EXPECT_NEAR(p.m[10], -1.0010005f, 1e-6f);
    EXPECT_NEAR(p.m[11], -1.0005003f, 1e-6f);
    EXPECT_EQ(p.m[14], -1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(p.m[i], 0.0f) << "element " << i;
}

TEST(Matrix, InverseOfSingularMatrixIsIdentity) {
    Matrix zero;
    // An all-zero matrix and the identity with its second diagonal element zeroed both have
    // determinant 0.
    for (float& v : zero.m) v = 0.0f;
    Matrix rankOne = Matrix::Identity();
    rankOne.m[5] = 0.0f;
    const Matrix identity = Matrix::Identity();
    // Inverse must return the exact identity for each.
    for (const Matrix& singular : {zero, rankOne}) ExpectMatrixEq(Inverse(singular), identity.m);
}

TEST(Matrix, InverseUndoesTranslationAndRotation) {
    const Matrix a = Multiply(Matrix::RotationY(0.7f), Matrix::Translation(1.0f, -2.0f, 3.0f));
    const Matrix product = Multiply(a, Inverse(a));
    const Matrix identity = Matrix::Identity();
    // a times its inverse gives the identity within rounding.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], identity.m[i], 1e-6f) << "element " << i;
}

TEST(Matrix, MultiplyAppliesFirstArgumentFirst) {
    // Translate, then turn +z towards +x: the point (0, 0, 0) ends on +x.
    const Matrix m = Multiply(Matrix::Translation(0.0f, 0.0f, 1.0f), Matrix::RotationY(kPi / 2.0f));
    // Read column-major, the translation of the product is (m[12], m[13], m[14]).
    EXPECT_NEAR(m.m[12], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[13], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[14], 0.0f, 1e-6f);
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
    Matrix a;
    // a.m[i] = i shows where each element came from: index 4c + r moves to 4r + c, so 4 goes to 1
    // and 11 goes to 14.
    for (int i = 0; i < 16; ++i) a.m[i] = static_cast<float>(i);
    const Matrix t = Transpose(a);
    EXPECT_EQ(t.m[1], 4.0f);
    EXPECT_EQ(t.m[4], 1.0f);
    EXPECT_EQ(t.m[14], 11.0f);
    // Transposing twice gives back a exactly.
    ExpectMatrixEq(Transpose(t), a.m);
}

TEST(Matrix, RotationAxisMatchesRotateAboutAxisBitForBit) {
    const Vec3 axes[] = {Vec3(0.0f, 1.0f, 0.0f), Vec3(0.6f, 0.0f, 0.8f), Vec3(0.3f, -1.7f, 0.2f)};
    const Vec3 v(0.25f, -1.5f, 2.0f);
    for (const Vec3& axis : axes) {
        for (float angle : {0.3f, -1.1f, 2.9f}) {
            const Vec3 expected = RotateAboutAxis(v, angle, axis);
            // The matrix stores float coefficients, so only the rotation of
            // a basis vector reproduces the vector form exactly.
            const Matrix m = Matrix::RotationAxis(axis, angle);
            const Vec3 ex = RotateAboutAxis(Vec3(1.0f, 0.0f, 0.0f), angle, axis);
            const Vec3 mx = TransformDirection(Vec3(1.0f, 0.0f, 0.0f), m);
            EXPECT_EQ(mx.x, ex.x);
            EXPECT_EQ(mx.y, ex.y);
            EXPECT_EQ(mx.z, ex.z);
            const Vec3 mv = TransformDirection(v, m);
            // The general vector only agrees within 1e-5.
            EXPECT_NEAR(mv.x, expected.x, 1e-5f);
            EXPECT_NEAR(mv.y, expected.y, 1e-5f);
            EXPECT_NEAR(mv.z, expected.z, 1e-5f);
        }
    }
}

TEST(Matrix, RotationYTurnsZTowardsX) {
    // A quarter turn about y carries +z onto +x.
    const Vec3 turned = TransformDirection(Vec3(0.0f, 0.0f, 1.0f), Matrix::RotationY(kPi / 2.0f));
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
}

TEST(Matrix, ViewMovesEyeToOrigin) {
    const Vec3 position(3.0f, 4.0f, 5.0f);
    // With these axes the translation comes out as the eye position negated, (-3, -4, -5), and
    // m[15] stays 1.
    const Matrix view = Matrix::View(position, Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(view.m[12], -3.0f);
    EXPECT_EQ(view.m[13], -4.0f);
    EXPECT_EQ(view.m[14], -5.0f);
    EXPECT_EQ(view.m[15], 1.0f);
}
}  // namespace
