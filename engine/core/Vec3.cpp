/*
 * Applies a matrix's upper-left 3 x 3 block to a direction, using Matrix's column-major layout.
 */
#include "engine/core/Vec3.h"

#include "engine/core/Matrix.h"

Vec3 TransformDirection(const Vec3& v, const Matrix& m) {
    return Vec3(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
                m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z);
}
