#pragma once

#include <cmath>

// Scalar helpers of the engine. Everything is single precision except
// InverseSqrt, whose reciprocal is formed in double: the tree generator's
// results depend on these exact roundings.

// Nearest floats to pi and 2 pi; all angle arithmetic stays in float.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 6.28318530717958647692f;

inline float Sqrt(float x) { return std::sqrt(x); }

// 1 / sqrt(x), evaluated in double and rounded once to float.
inline float InverseSqrt(float x) { return static_cast<float>(1.0 / std::sqrt(static_cast<double>(x))); }

// Returns a if a > b, otherwise b: ties and NaN give the second argument.
inline float Max(float a, float b) { return a > b ? a : b; }

inline float Pow(float x, float y) { return std::pow(x, y); }
inline float Sin(float x) { return std::sin(x); }
inline float Cos(float x) { return std::cos(x); }

// Float to int, truncating toward zero. Values outside the int range and NaN
// give INT_MIN, as the x86 conversion instruction does, instead of undefined
// behaviour.
inline int TruncateToInt(float x) {
    if (x >= -2147483648.0f && x < 2147483648.0f) return static_cast<int>(x);
    return static_cast<int>(0x80000000u);
}

// x^n by repeated squaring from the lowest bit up; negative n gives the
// reciprocal. The multiplication order is part of the result.
inline float IntegerPower(float x, int n) {
    unsigned int remaining = n >= 0 ? static_cast<unsigned int>(n) : 0u - static_cast<unsigned int>(n);
    float result = 1.0f;
    for (float factor = x;; factor *= factor) {
        if (remaining & 1u) result *= factor;
        remaining >>= 1;
        if (remaining == 0) break;
    }
    return n >= 0 ? result : 1.0f / result;
}
