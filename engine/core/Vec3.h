#pragma once

struct Matrix;

// Three-component float vector; exactly three floats, no padding component.
// All arithmetic is single precision unless a function says otherwise.
struct Vec3
{
    float x;
    float y;
    float z;

    Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    Vec3 operator-(const Vec3& other) const { return Vec3(x - other.x, y - other.y, z - other.z); }
    Vec3 operator+(const Vec3& other) const { return Vec3(x + other.x, y + other.y, z + other.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }

    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    Vec3& operator+=(const Vec3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }

    // Scales to unit length in place; a zero vector becomes NaN (no guard).
    void Normalize();
};

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must hold exactly three floats");

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The squared length is summed in float; its reciprocal square root is taken
// in double and rounded to float before scaling. Zero length gives NaN.
Vec3 Normalized(const Vec3& v);

// Applies the upper-left 3 x 3 block of the matrix; translation is ignored.
Vec3 TransformDirection(const Vec3& v, const Matrix& m);

// Turns v by angle (radians) about axis, right-handed. The axis is used as
// given, without normalising. Sine and cosine of the negated angle and all
// sums are double; products of two axis components are float.
Vec3 RotateAboutAxis(const Vec3& v, float angle, const Vec3& axis);
