#pragma once

#include "engine/core/Vec3.h"

// 4 x 4 float matrix, sixteen contiguous values. Shaders read it as a
// column-major mat4: element (row r, column c) is m[4 * c + r], so a
// translation sits in m[12], m[13], m[14]. Multiply(A, B) applies A first.
struct Matrix {
    float m[16];

    static Matrix Identity();
    static Matrix Translation(float x, float y, float z);
    // Single-precision sine and cosine; a positive angle turns +z towards +x.
    static Matrix RotationY(float angle);
    // The same rotation as RotateAboutAxis(v, angle, axis), with the same
    // double sine and cosine and float products of axis components.
    static Matrix RotationAxis(const Vec3& axis, float angle);
    // fov is the full vertical field of view in radians. Note the placement:
    // 2 near far / (near - far) goes to m[11] and -1 to m[14].
    static Matrix Perspective(float fov, float aspect, float nearPlane, float farPlane);
    // back is the negated viewing direction.
    static Matrix View(const Vec3& position, const Vec3& back, const Vec3& up, const Vec3& right);
};

static_assert(sizeof(Matrix) == 16 * sizeof(float), "Matrix must hold exactly sixteen floats");

// r[4i + j] = sum over k of a[4i + k] * b[4k + j], summed for k = 0 .. 3.
Matrix Multiply(const Matrix& a, const Matrix& b);

// Classical adjugate inverse in float; a determinant of exactly 0 gives the
// identity.
Matrix Inverse(const Matrix& a);

Matrix Transpose(const Matrix& a);
