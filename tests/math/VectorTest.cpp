/*
 * Checks the vector and scalar helpers down to their rounding: rotation about an axis used as
 * given, normalisation through a double reciprocal square root, NaN from a zero vector,
 * cross-product handedness, direction transforms, and the tie, NaN, order and saturation behaviour
 * of Max, InverseSqrt, IntegerPower and TruncateToInt. Most checks use EXPECT_EQ, not a tolerance,
 * so they hold only while each helper rounds in exactly the steps the test rebuilds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/ScalarMath.h"
#include "engine/core/Matrix.h"
#include "engine/core/Vec3.h"

namespace {
TEST(Vector, RotateZAQuarterTurnAboutYGivesX) {
    const Vec3 r = RotateAboutAxis(Vec3(0.0f, 0.0f, 1.0f), kPi / 2.0f, Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 0.0f, 1e-6f);
    EXPECT_NEAR(r.z, 0.0f, 1e-6f);
}

TEST(Vector, RotateUsesAxisWithoutNormalising) {
    // An axis of length 2 gives a different result than its unit form.
    const Vec3 v(1.0f, 0.0f, 0.0f);
    const Vec3 unit = RotateAboutAxis(v, 1.0f, Vec3(0.0f, 0.0f, 1.0f));
    const Vec3 longer = RotateAboutAxis(v, 1.0f, Vec3(0.0f, 0.0f, 2.0f));
    // Comparing y is enough to show that the length-2 axis is not scaled back to unit length
    // first.
    EXPECT_NE(unit.y, longer.y);
}

TEST(Vector, RotateRoundsAxisProductsToFloat) {
    // a * a is formed in float: with a = 1 + 2^-12 the float square drops
    // the 2^-24 term that a double square would keep.
    const float a = 1.0f + 1.0f / 4096.0f;
    const float angle = 1.0f;
    const Vec3 r = RotateAboutAxis(Vec3(1.0f, 0.0f, 0.0f), angle, Vec3(a, 0.0f, 0.0f));
    // For v along the axis, the expected x is a*a*(1 - cos) + cos, with the cosine of the negated
    // angle taken in double and only a*a rounded to float.
    const double k = std::cos(-static_cast<double>(angle));
    const double expected = static_cast<double>(a * a) * (1.0 - k) + k;
    EXPECT_EQ(r.x, static_cast<float>(expected));
}

TEST(Vector, NormalizedOfZeroIsNaN) {
    // A zero vector has no direction; the result is NaN in every component, so a zero input
    // spreads NaN into whatever is built from it.
    const Vec3 n = Normalized(Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(std::isnan(n.x));
    EXPECT_TRUE(std::isnan(n.y));
    EXPECT_TRUE(std::isnan(n.z));
}

TEST(Vector, NormalizeTakesReciprocalSquareRootInDouble) {
    const Vec3 v(0.3f, 1.7f, -2.2f);
    const float sum = v.x * v.x + v.y * v.y + v.z * v.z;
    // The square sum is formed in float, the reciprocal root in double, then rounded once and
    // applied with one float multiply per component; Normalized must give the same bits as
    // Normalize.
    const float scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(sum)));
    Vec3 n = v;
    n.Normalize();
    EXPECT_EQ(n.x, v.x * scale);
    EXPECT_EQ(n.y, v.y * scale);
    EXPECT_EQ(n.z, v.z * scale);
    const Vec3 m = Normalized(v);
    EXPECT_EQ(m.x, n.x);
}

TEST(Vector, CrossFollowsRightHandRule) {
    const Vec3 c = Cross(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 1.0f);
}

TEST(Vector, TransformDirectionIgnoresTranslation) {
    // The translation reaches points only, so the direction comes back unchanged.
    const Vec3 v = TransformDirection(Vec3(1.0f, 2.0f, 3.0f), Matrix::Translation(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
}

TEST(Scalar, MaxReturnsSecondArgumentOnTiesAndNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Max(3.0f, 2.0f), 3.0f);
    EXPECT_EQ(Max(2.0f, 3.0f), 3.0f);
    // Max(a, b) returns a only when a > b; any comparison with NaN is false, so a NaN first
    // argument loses and a NaN second argument wins.
    EXPECT_EQ(Max(nan, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Max(1.0f, nan)));
    // A tie returns b: visible through the sign of zero.
    EXPECT_TRUE(std::signbit(Max(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(Max(-0.0f, 0.0f)));
}

TEST(Scalar, InverseSqrtRoundsOnceFromDouble) {
    for (float x : {2.0f, 3.0f, 0.7f, 12345.678f})
        EXPECT_EQ(InverseSqrt(x), static_cast<float>(1.0 / std::sqrt(static_cast<double>(x))));
}

TEST(Scalar, IntegerPowerSquaresFromLowestBit) {
    const float x = 0.8f;
    // Exponent 0 gives 1, and a negative exponent gives the reciprocal of the positive power, e.g.
    // -2 gives 1 / (x*x).
    EXPECT_EQ(IntegerPower(x, 0), 1.0f);
    EXPECT_EQ(IntegerPower(x, 1), x);
    // 6 = 2 + 4: x^2 * (x^2)^2, not (x^3)^2.
    const float square = x * x;
    EXPECT_EQ(IntegerPower(x, 6), square * (square * square));
    EXPECT_EQ(IntegerPower(x, -2), 1.0f / square);
}

TEST(Scalar, TruncateToIntTowardZeroAndSaturatesLikeX86) {
    EXPECT_EQ(TruncateToInt(2.9f), 2);
    EXPECT_EQ(TruncateToInt(-2.9f), -2);
    // NaN and values beyond int range both give INT_MIN, so 3e9 does not wrap to a positive or
    // clamp to INT_MAX.
    EXPECT_EQ(TruncateToInt(std::numeric_limits<float>::quiet_NaN()), -2147483647 - 1);
    EXPECT_EQ(TruncateToInt(3e9f), -2147483647 - 1);
}
}  // namespace
