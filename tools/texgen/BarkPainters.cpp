#include "BarkPainters.h"

#include <cmath>

#include "Noise.h"

namespace texgen {
namespace {

template <typename Shader>
Image PaintEachPixel(int size, Shader shade) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            image.At(x, y) = shade(u, v);
        }
    }
    return image;
}

// Distance in u on a circle of circumference 1.
float WrappedDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::fmin(d, 1.0f - d);
}

}  // namespace

Image PaintOakBark(int size) {
    const Colour ridge{0.36f, 0.27f, 0.19f};
    const Colour furrow{0.07f, 0.05f, 0.035f};
    return PaintEachPixel(size, [&](float u, float v) {
        // Ridges: a fine-across, coarse-along noise folded into sharp crests,
        // warped a little so the furrows meander and split.
        const float warp = (FractalNoise(u, v, 4, 2, 3, 11u) - 0.5f) * 0.12f;
        const float n = FractalNoise(u + warp, v, 12, 2, 3, 12u);
        const float crest = 1.0f - std::fabs(2.0f * n - 1.0f);
        const float ridgeAmount = SmoothStep(0.55f, 0.8f, crest);
        const float grain = FractalNoise(u, v, 32, 64, 2, 13u);
        const float cross = ValueNoise(u, v, 16, 24, 14u);
        Colour c = Mix(furrow, ridge, ridgeAmount * (0.75f + 0.25f * cross));
        return Scale(c, 0.8f + 0.4f * grain);
    });
}

Image PaintBirchBark(int size) {
    const Colour paper{0.90f, 0.89f, 0.84f};
    const Colour shadow{0.70f, 0.69f, 0.66f};
    const Colour lenticel{0.12f, 0.10f, 0.09f};
    const int columns = 5, rows = 22;
    return PaintEachPixel(size, [&](float u, float v) {
        const float tone = FractalNoise(u, v, 6, 6, 4, 21u);
        Colour c = Mix(shadow, paper, SmoothStep(0.25f, 0.65f, tone));
        // Lenticels: at most one short dark dash per cell of a wrapping grid.
        float dark = 0.0f;
        const int row = static_cast<int>(v * static_cast<float>(rows));
        for (int dr = -1; dr <= 1; ++dr) {
            const int r = (row + dr + rows) % rows;
            for (int col = 0; col < columns; ++col) {
                if (Hash01(col, r, 22u) > 0.7f) continue;
                const float cu = (static_cast<float>(col) + Hash01(col, r, 23u)) / static_cast<float>(columns);
                const float cv = (static_cast<float>(r) + 0.5f) / static_cast<float>(rows);
                const float halfLength = 0.03f + 0.09f * Hash01(col, r, 24u);
                const float halfThickness = 0.004f + 0.006f * Hash01(col, r, 25u);
                const float du = WrappedDistance(u, cu) / halfLength;
                const float dv = WrappedDistance(v, cv) / halfThickness;
                const float inside = 1.0f - (du * du + dv * dv);
                if (inside > 0.0f) dark = std::fmax(dark, SmoothStep(0.0f, 0.3f, inside));
            }
        }
        // Larger dark scars where a coarse noise peaks.
        const float scar = SmoothStep(0.72f, 0.8f, FractalNoise(u, v, 3, 5, 3, 26u));
        dark = std::fmax(dark, scar * 0.85f);
        return Mix(c, lenticel, dark);
    });
}

Image PaintBeechBark(int size) {
    const Colour light{0.62f, 0.63f, 0.61f};
    const Colour dark{0.40f, 0.41f, 0.40f};
    const Colour lichen{0.52f, 0.57f, 0.48f};
    return PaintEachPixel(size, [&](float u, float v) {
        const float mottle = FractalNoise(u, v, 4, 4, 5, 31u);
        Colour c = Mix(dark, light, SmoothStep(0.3f, 0.7f, mottle));
        const float patch = SmoothStep(0.62f, 0.72f, FractalNoise(u, v, 3, 3, 4, 32u));
        c = Mix(c, lichen, patch * 0.6f);
        // Faint horizontal rings, as on a smooth trunk.
        const float rings = ValueNoise(u, v, 2, 48, 33u);
        return Scale(c, 0.94f + 0.08f * rings);
    });
}

Image PaintSpruceBark(int size) {
    const Colour plate{0.50f, 0.28f, 0.18f};
    const Colour plateDark{0.33f, 0.17f, 0.11f};
    const Colour crack{0.12f, 0.06f, 0.04f};
    return PaintEachPixel(size, [&](float u, float v) {
        // Plates: cells of a jittered grid, taller than wide; the gap between
        // the nearest and second nearest point marks the cracks.
        const CellSample cell = CellNoise(u, v, 9, 6, 41u);
        const float edge = SmoothStep(0.02f, 0.14f, cell.second - cell.nearest);
        const float tint = Hash01(static_cast<int32_t>(cell.cellId), 0, 42u);
        Colour c = Mix(plateDark, plate, tint);
        // Each flake is lit towards its upper edge.
        c = Scale(c, 0.8f + 0.35f * (1.0f - cell.nearest));
        const float grain = FractalNoise(u, v, 24, 12, 2, 43u);
        c = Scale(c, 0.85f + 0.3f * grain);
        return Mix(crack, c, edge);
    });
}

}  // namespace texgen
