#pragma once
// Sides of a bark ring: trunc(thickness * ringScale), limited to 4 ... 18.
#include <cstdint>

inline std::int32_t SideCount(float thickness, float ringScale) {
    const float sides = thickness * ringScale;
    if (!(sides >= 4.0f)) return 4;  // also for a non-number
    if (sides >= 18.0f) return 18;
    return static_cast<std::int32_t>(sides);
}
