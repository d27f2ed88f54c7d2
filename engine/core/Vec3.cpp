#include "engine/core/Vec3.h"

#include <cmath>

#include "engine/core/Matrix.h"
#include "engine/core/ScalarMath.h"

void Vec3::Normalize()
{
    const float squaredLength = x * x + y * y + z * z;
    const float scale = InverseSqrt(squaredLength);
    x *= scale;
    y *= scale;
    z *= scale;
}

Vec3 Normalized(const Vec3& v)
{
    Vec3 result = v;
    result.Normalize();
    return result;
}

Vec3 TransformDirection(const Vec3& v, const Matrix& m)
{
    return Vec3(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z,
                m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
                m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z);
}

Vec3 RotateAboutAxis(const Vec3& v, float angle, const Vec3& axis)
{
    const double s = std::sin(static_cast<double>(-angle));
    const double k = std::cos(static_cast<double>(-angle));
    const double t = 1.0 - k;
    const double a = axis.x;
    const double b = axis.y;
    const double c = axis.z;
    // Products of two axis components are rounded to float on purpose.
    const double aa = axis.x * axis.x;
    const double ab = axis.x * axis.y;
    const double ac = axis.x * axis.z;
    const double bb = axis.y * axis.y;
    const double bc = axis.y * axis.z;
    const double cc = axis.z * axis.z;
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;

    const double rx = (aa * t + k) * x + (ab * t + c * s) * y + (ac * t - b * s) * z;
    const double ry = (ab * t - c * s) * x + (bb * t + k) * y + (bc * t + a * s) * z;
    const double rz = (ac * t + b * s) * x + (bc * t - a * s) * y + (cc * t + k) * z;
    return Vec3(static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz));
}
