/*
 * Builds 4×4 float matrices held in a flat 16-entry array m, where entry (i, j) of the products
 * lives at index 4*i + j. The constructors start from Zero or Identity and set only the entries
 * they need. Multiply, Transpose and Inverse write all 16 entries themselves. Translation keeps
 * its offsets in m[12..14], and View keeps its translation entries there too.
 */
#include "engine/core/Matrix.h"

#include <cmath>

#include "engine/core/ScalarMath.h"

namespace {
// Writes all 16 entries, so the constructors below can set only the ones that differ from zero.
Matrix Zero() {
    Matrix result;
    for (float& value : result.m) value = 0.0f;
    return result;
}
}  // namespace

// The diagonal of a 4×4 array sits at indices 0, 5, 10 and 15.
Matrix Matrix::Identity() {
    Matrix result = Zero();
    result.m[0] = 1.0f;
    result.m[5] = 1.0f;
    result.m[10] = 1.0f;
    result.m[15] = 1.0f;
    return result;
}

Matrix Matrix::Translation(float x, float y, float z) {
    Matrix result = Identity();
    result.m[12] = x;
    result.m[13] = y;
    result.m[14] = z;
    return result;
}

// Only the x and z axes mix: cos goes to m[0] and m[10], -sin to m[2], sin to m[8]. Angle 0 gives
// the identity.
Matrix Matrix::RotationY(float angle) {
    const float sine = Sin(angle);
    const float cosine = Cos(angle);
    Matrix result = Zero();
    result.m[0] = cosine;
    result.m[2] = -sine;
    result.m[5] = 1.0f;
    result.m[8] = sine;
    result.m[10] = cosine;
    result.m[15] = 1.0f;
    return result;
}

// Column-major: element (row, column) of the rotation goes to m[column * 4 + row].
Matrix Matrix::RotationAxis(const Vec3& axis, float angle) {
    // The 3×3 rotation's entries are cast to float. For example, row 0, column 1 lands in m[4];
    // the fourth row and column stay zero apart from m[15].
    const AxisRotation rotation(axis, RotationAngle(angle));
    Matrix result = Zero();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.m[column * 4 + row] = static_cast<float>(rotation.row[row][column]);
    result.m[15] = 1.0f;
    return result;
}

// fov is in radians, as std::tan expects, and f = cot(fov / 2). With fov = π/2 and aspect 2: f = 1
// and m[0] = 0.5. With near 1 and far 3: h = -0.5, m[10] = -2 and m[11] = -3. m[15] stays 0.
Matrix Matrix::Perspective(float fov, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fov * 0.5f);
    const float h = 1.0f / (nearPlane - farPlane);
    Matrix result = Zero();
    result.m[0] = f / aspect;
    result.m[5] = f;
    result.m[10] = (nearPlane + farPlane) * h;
    result.m[11] = nearPlane * 2.0f * farPlane * h;
    result.m[14] = -1.0f;
    return result;
}

// right, up and back fill indices 0–2, 4–6 and 8–10, one component per group. m[12..14] hold the
// negated position dotted with each axis, i.e. the camera position measured along right, up and
// back, with its sign flipped.
Matrix Matrix::View(const Vec3& position, const Vec3& back, const Vec3& up, const Vec3& right) {
    const Vec3 eye = -position;
    Matrix result = Zero();
    result.m[0] = right.x;
    result.m[1] = up.x;
    result.m[2] = back.x;
    result.m[4] = right.y;
    result.m[5] = up.y;
    result.m[6] = back.y;
    result.m[8] = right.z;
    result.m[9] = up.z;
    result.m[10] = back.z;
    result.m[12] = Dot(eye, right);
    result.m[13] = Dot(eye, up);
    result.m[14] = Dot(eye, back);
    result.m[15] = 1.0f;
    return result;
}

// The k = 0 term seeds the sum, and the loop adds the other three. If a is the identity, the
// result equals b.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = a.m[4 * i] * b.m[j];
            for (int k = 1; k < 4; ++k) sum += a.m[4 * i + k] * b.m[4 * k + j];
            result.m[4 * i + j] = sum;
        }
    }
    return result;
}

// Swaps index 4*i + j with 4*j + i; the diagonal entries map onto themselves.
Matrix Transpose(const Matrix& a) {
    Matrix result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) result.m[4 * i + j] = a.m[4 * j + i];
    return result;
}

Matrix Inverse(const Matrix& a) {
    const float* m = a.m;
    float inv[16];

    // Cofactors of the transposed positions (the adjugate), expanded in full.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];

    // Expands the determinant along m[0..3], reusing the cofactors already stored in inv[0],
    // inv[4], inv[8] and inv[12].
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exactly zero determinant returns the identity; a nearly singular matrix still gets
    // divided.
    if (determinant == 0.0f) return Matrix::Identity();

    const float reciprocal = 1.0f / determinant;
    Matrix result;
    for (int i = 0; i < 16; ++i) result.m[i] = inv[i] * reciprocal;
    return result;
}
