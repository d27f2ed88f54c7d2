#pragma once

#include <cmath>

struct Matrix;

// Three-component float vector; exactly three floats, no padding component.
// All arithmetic is single precision unless a function says otherwise.
struct Vec3 {
    float x;
    float y;
    float z;

    Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    Vec3 operator-(const Vec3& other) const { return Vec3(x - other.x, y - other.y, z - other.z); }
    Vec3 operator+(const Vec3& other) const { return Vec3(x + other.x, y + other.y, z + other.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }

    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    Vec3& operator+=(const Vec3& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }

    // Scales to unit length in place; a zero vector becomes NaN (no guard).
    // The squared length is summed in float; its reciprocal square root is
    // taken in double and rounded to float before scaling.
    void Normalize() {
        const float squaredLength = x * x + y * y + z * z;
        const float scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(squaredLength)));
        x *= scale;
        y *= scale;
        z *= scale;
    }
};

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must hold exactly three floats");

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Normalize on a copy. Zero length gives NaN.
inline Vec3 Normalized(const Vec3& v) {
    Vec3 result = v;
    result.Normalize();
    return result;
}

// Applies the upper-left 3 x 3 block of the matrix; translation is ignored.
Vec3 TransformDirection(const Vec3& v, const Matrix& m);

// Sine and cosine of the negated angle in double, as the rotation about an
// axis uses them; several rotations by one angle can share them.
struct RotationAngle {
    double sine;
    double cosine;

    explicit RotationAngle(float angle)
        : sine(std::sin(static_cast<double>(-angle))), cosine(std::cos(static_cast<double>(-angle))) {}
};

// The 3 x 3 matrix turning by an angle about an axis, right-handed; row i
// gives component i of the result. The axis is used as given, without
// normalising. Sine, cosine and all sums are double; products of two axis
// components are rounded to float on purpose.
struct AxisRotation {
    double row[3][3];

    AxisRotation(const Vec3& axis, const RotationAngle& angle) {
        const double s = angle.sine;
        const double k = angle.cosine;
        const double t = 1.0 - k;
        const double a = axis.x;
        const double b = axis.y;
        const double c = axis.z;
        const double aa = axis.x * axis.x;
        const double ab = axis.x * axis.y;
        const double ac = axis.x * axis.z;
        const double bb = axis.y * axis.y;
        const double bc = axis.y * axis.z;
        const double cc = axis.z * axis.z;
        row[0][0] = aa * t + k;
        row[0][1] = ab * t + c * s;
        row[0][2] = ac * t - b * s;
        row[1][0] = ab * t - c * s;
        row[1][1] = bb * t + k;
        row[1][2] = bc * t + a * s;
        row[2][0] = ac * t + b * s;
        row[2][1] = bc * t - a * s;
        row[2][2] = cc * t + k;
    }
};

// Turns v by the angle about axis (see AxisRotation); the products with v's
// components are summed in double and each result is rounded to float.
inline Vec3 RotateAboutAxis(const Vec3& v, const RotationAngle& angle, const Vec3& axis) {
    const AxisRotation rotation(axis, angle);
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    double result[3];
    for (int i = 0; i < 3; ++i) result[i] = rotation.row[i][0] * x + rotation.row[i][1] * y + rotation.row[i][2] * z;
    return Vec3(static_cast<float>(result[0]), static_cast<float>(result[1]), static_cast<float>(result[2]));
}

// Turns v by angle (radians) about axis; see the form above.
inline Vec3 RotateAboutAxis(const Vec3& v, float angle, const Vec3& axis) {
    return RotateAboutAxis(v, RotationAngle(angle), axis);
}
