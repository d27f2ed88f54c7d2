/*
 * Deterministic noise on lattices that wrap at the cell counts. Hash01 maps integer coordinates
 * and a seed to [0, 1). ValueNoise blends the hashes at a cell's four corners, and FractalNoise
 * sums ValueNoise octaves. CellNoise places one hashed point per cell and measures the distances
 * to the nearest two. Coordinates are scaled by the cell counts, which must be positive because
 * Wrap divides by them.
 */
#include "Noise.h"

#include <cmath>
#include <limits>

namespace texgen {
namespace {

// C++ % keeps the dividend's sign, so -1 % 8 is -1; adding the period gives 7.
int32_t Wrap(int32_t i, int32_t period) {
    const int32_t r = i % period;
    return r < 0 ? r + period : r;
}

// 3t² - 2t³ has zero slope at 0 and 1, so neighbouring cells meet without creases.
float Fade(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float Hash01(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps the top 24 bits. A float holds 24 bits exactly, so the largest result is 1 - 2^-24 and
    // never rounds to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float ValueNoise(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    const float fx = u * static_cast<float>(cellsX);
    const float fy = v * static_cast<float>(cellsY);
    const int32_t ix = static_cast<int32_t>(std::floor(fx));
    const int32_t iy = static_cast<int32_t>(std::floor(fy));
    const float tx = Fade(fx - static_cast<float>(ix));
    const float ty = Fade(fy - static_cast<float>(iy));
    // With 8 cells and u = 0.99, fx = 7.92 and x1 wraps to 0, so the right edge blends towards the
    // left edge's values.
    const int32_t x0 = Wrap(ix, cellsX), x1 = Wrap(ix + 1, cellsX);
    const int32_t y0 = Wrap(iy, cellsY), y1 = Wrap(iy + 1, cellsY);
    const float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed);
    const float c = Hash01(x0, y1, seed), d = Hash01(x1, y1, seed);
    const float bottom = a + (b - a) * tx;
    const float top = c + (d - c) * tx;
    return bottom + (top - bottom) * ty;
}

float FractalNoise(float u, float v, int cellsX, int cellsY, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Octave o has cells << o and its own seed. With three octaves the weights 1, 0.5 and 0.25
        // total 1.75, and dividing by that keeps the sum within one octave's range.
        sum += ValueNoise(u, v, cellsX << o, cellsY << o, seed + static_cast<uint32_t>(o) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

CellSample CellNoise(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    const float fx = u * static_cast<float>(cellsX);
    const float fy = v * static_cast<float>(cellsY);
    const int32_t ix = static_cast<int32_t>(std::floor(fx));
    const int32_t iy = static_cast<int32_t>(std::floor(fy));
    CellSample out;
    out.nearest = out.second = std::numeric_limits<float>::max();
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t cx = Wrap(ix + dx, cellsX), cy = Wrap(iy + dy, cellsY);
            // Positions use the unwrapped cell, so distances across the wrap stay short, while the
            // hash and cellId use the wrapped cell. Distances are in cell units.
            const float px = static_cast<float>(ix + dx) + Hash01(cx, cy, seed);
            const float py = static_cast<float>(iy + dy) + Hash01(cx, cy, seed + 7u);
            const float d = std::hypot(px - fx, py - fy);
            // A new nearest point demotes the old nearest to second.
            if (d < out.nearest) {
                out.second = out.nearest;
                out.nearest = d;
                out.cellId = static_cast<uint32_t>(cy * cellsX + cx);
            } else if (d < out.second) {
                out.second = d;
            }
        }
    }
    return out;
}

}  // namespace texgen
