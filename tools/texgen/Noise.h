#pragma once
// Deterministic, tileable noise on the unit square: every function takes
// coordinates in [0, 1) and wraps at 1, so the textures repeat seamlessly.
#include <cstdint>

namespace texgen {

// A hash of integer lattice coordinates to [0, 1).
float Hash01(int32_t x, int32_t y, uint32_t seed);

// Value noise with cellsX x cellsY lattice cells across the square.
float ValueNoise(float u, float v, int cellsX, int cellsY, uint32_t seed);

// Sum of `octaves` value-noise layers, each twice as fine and half as strong;
// the result stays in [0, 1].
float FractalNoise(float u, float v, int cellsX, int cellsY, int octaves, uint32_t seed);

// Distances to the nearest and the second nearest feature point of a jittered
// grid (one point per cell), and the nearest point's cell id.
struct CellSample {
    float nearest = 0;
    float second = 0;
    uint32_t cellId = 0;
};
CellSample CellNoise(float u, float v, int cellsX, int cellsY, uint32_t seed);

}  // namespace texgen
