/*
 * Paints the leaf cut-out textures. Each species is an outline predicate and a tint function over
 * [0, 1] image coordinates. PaintCutOut turns that pair into an image: colour comes from the tint
 * at each pixel centre, and alpha from how many of 16 sub-samples fall inside the outline. The
 * three broad leaves share Blade, which maps image x to a position s along the blade. BladeOutline
 * adds a stem strip to a species' half-width profile over s, and VeinedTint shades by s and by
 * distance from the centre line. The spruce builds its outline from a twig line and needle
 * segments instead, and fixed noise seeds make every call paint the same image.
 */
#include "LeafPainters.h"

#include <cmath>
#include <functional>

#include "Noise.h"

namespace texgen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSubSamples = 4;

// x, y in [0, 1] image coordinates; true inside the leaf.
using Outline = std::function<bool(float x, float y)>;
using Tint = std::function<Colour(float x, float y)>;

// Samples a 4 x 4 grid at sub-pixel centres, so alpha is a multiple of 1/16; with size 128, pixel
// 0 samples x from 0.125/128 to 0.875/128.
float Coverage(const Outline& inside, int px, int py, int size) {
    int hits = 0;
    for (int sy = 0; sy < kSubSamples; ++sy) {
        for (int sx = 0; sx < kSubSamples; ++sx) {
            const float x =
                (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSubSamples) / static_cast<float>(size);
            const float y =
                (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSubSamples) / static_cast<float>(size);
            if (inside(x, y)) ++hits;
        }
    }
    return static_cast<float>(hits) / static_cast<float>(kSubSamples * kSubSamples);
}

// The tint is evaluated at every pixel, outside the outline too, so transparent texels carry leaf
// colour; row y = 0 is the image's bottom, so fy grows upwards.
Image PaintCutOut(int size, const Outline& inside, const Tint& tint) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            Colour c = tint(fx, fy);
            c.a = Coverage(inside, x, y, size);
            image.At(x, y) = c;
        }
    }
    return image;
}

// Broad leaves: s runs along the blade from the stem end (0) to the tip (1).
struct Blade {
    float stemX;   // where the blade starts (image x)
    float length;  // blade length in image units
    // s falls as x grows, so the tip lies left of the stem: for oak (stemX 0.94, length 0.88) x =
    // 0.94 gives s = 0 and x = 0.06 gives s = 1.
    float Along(float x) const { return (stemX - x) / length; }
};

// A strip 0.024 high around the centre line, from just left of the blade's start to x = 0.99;
// starting 0.01 inside the blade keeps stem and blade joined.
bool InStem(const Blade& blade, float x, float y) {
    return x >= blade.stemX - 0.01f && x <= 0.99f && std::fabs(y - 0.5f) < 0.012f;
}

// Inside when in the stem, or when 0 < s < 1 and the distance from the centre line is below
// halfWidth(s); the outline is therefore mirror-symmetric about y = 0.5.
template <typename HalfWidth>
Outline BladeOutline(const Blade& blade, HalfWidth halfWidth) {
    return [blade, halfWidth](float x, float y) {
        if (InStem(blade, x, y)) return true;
        const float s = blade.Along(x);
        if (s <= 0.0f || s >= 1.0f) return false;
        return std::fabs(y - 0.5f) < halfWidth(s);
    };
}

// Green with a lighter midrib, side veins and a little mottling.
Tint VeinedTint(const Blade& blade, Colour base, Colour vein, int veinCount, uint32_t seed) {
    // The base colour is scaled by 0.8 to 1.2 with three-octave noise. The midrib is full within
    // 0.004 of the centre line and gone by 0.012. Side veins lie where phase is near an integer,
    // and subtracting 1.2 * across slants them towards the tip away from the centre. At s = 0.5
    // with 9 veins, phase on the centre line is 4.5, so no side vein shows there. Side veins count
    // a quarter and vanish for s up to 0.02, and the stronger of the two wins.
    return [=](float x, float y) {
        const float s = blade.Along(x);
        const float across = std::fabs(y - 0.5f);
        const float mottle = FractalNoise(x, y, 8, 8, 3, seed);
        Colour c = Scale(base, 0.8f + 0.4f * mottle);
        const float midrib = 1.0f - SmoothStep(0.004f, 0.012f, across);
        const float phase = (s - across * 1.2f) * static_cast<float>(veinCount);
        const float sideVein = 1.0f - SmoothStep(0.03f, 0.12f, std::fabs(phase - std::round(phase)));
        const float veinAmount = std::fmax(midrib, sideVein * 0.25f * (s > 0.02f ? 1.0f : 0.0f));
        return Mix(c, vein, veinAmount);
    };
}

// t is the projection of p onto a-b, clamped to [0, 1]. For a zero-length segment the 0/0 gives
// NaN, which fmin drops, so t = 1 and the distance is measured to b.
float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::fmax(0.0f, std::fmin(1.0f, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
    return std::hypot(px - (ax + dx * t), py - (ay + dy * t));
}

}  // namespace

Image PaintOakLeaf(int size) {
    const Blade blade{0.94f, 0.88f};
    // The envelope is zero at both ends and peaks near s = 0.42. |cos| repeats every 1/4.5 of the
    // blade, so the width swings between half and the full envelope four and a half times.
    auto halfWidth = [](float s) {
        const float envelope = 0.40f * std::pow(std::sin(kPi * std::pow(s, 0.8f)), 0.7f);
        const float lobes = 0.5f + 0.5f * std::pow(std::fabs(std::cos(kPi * 4.5f * s)), 0.6f);
        return envelope * lobes;
    };
    return PaintCutOut(size, BladeOutline(blade, halfWidth),
                       VeinedTint(blade, {0.24f, 0.42f, 0.12f}, {0.55f, 0.62f, 0.30f}, 9, 51u));
}

Image PaintBirchLeaf(int size) {
    const Blade blade{0.94f, 0.62f};
    auto halfWidth = [](float s) {
        // At s = 0.5 the ovate half-width is about 0.6 * 0.732 * 0.536 = 0.235; the sawtooth over
        // 16 teeth trims up to 14% off before each jump back.
        const float ovate = 0.6f * std::pow(s, 0.45f) * std::pow(1.0f - s, 0.9f);
        const float teeth = s * 16.0f;
        return ovate * (1.0f - 0.14f * (teeth - std::floor(teeth)));
    };
    return PaintCutOut(size, BladeOutline(blade, halfWidth),
                       VeinedTint(blade, {0.46f, 0.63f, 0.18f}, {0.66f, 0.76f, 0.36f}, 8, 52u));
}

Image PaintBeechLeaf(int size) {
    const Blade blade{0.94f, 0.86f};
    auto halfWidth = [](float s) {
        // sin(16 pi s) adds eight waves of plus or minus 5% to a rounded profile with a peak
        // half-width of 0.30.
        return 0.30f * std::pow(std::sin(kPi * s), 0.75f) * (1.0f + 0.05f * std::sin(kPi * 16.0f * s));
    };
    return PaintCutOut(size, BladeOutline(blade, halfWidth),
                       VeinedTint(blade, {0.20f, 0.47f, 0.15f}, {0.42f, 0.62f, 0.26f}, 7, 53u));
}

Image PaintSpruceLeaf(int size) {
    constexpr int kNeedlePairs = 28;
    constexpr float kTwigStart = 0.97f, kTwigEnd = 0.08f;
    // A twig strip of half-height 0.014 from x = 0.08 to 0.97, plus 28 pairs of needles, each a
    // segment of half-thickness 0.009. Needle bases step from the stem end towards the tip. The
    // needles shorten from about 0.198 at the first pair to about 0.112 at the last.
    auto inside = [&](float x, float y) {
        if (x <= kTwigStart && x >= kTwigEnd && std::fabs(y - 0.5f) < 0.014f) return true;
        for (int i = 0; i < kNeedlePairs; ++i) {
            const float t = (static_cast<float>(i) + 0.5f) / kNeedlePairs;
            const float bx = kTwigStart + (kTwigEnd - kTwigStart) * t;
            const float length = 0.2f * (1.0f - 0.45f * t);
            for (int side = -1; side <= 1; side += 2) {
                // Needles point forwards (towards the tip) at about 55 degrees.
                const float angle = (0.9f + 0.25f * (Hash01(i, side, 61u) - 0.5f));
                // The angle is 0.9 radians jittered by up to 0.125 either way per needle. ex lies
                // left of the base, towards the tip, and side picks above or below the twig.
                const float ex = bx - std::cos(angle) * length;
                const float ey = 0.5f + static_cast<float>(side) * std::sin(angle) * length;
                if (DistanceToSegment(x, y, bx, 0.5f, ex, ey) < 0.009f) return true;
            }
        }
        return false;
    };
    // Needle green is scaled by 0.8 to 1.25 with noise. It is blended fully into twig brown within
    // 0.010 of the centre line and is pure needle colour beyond 0.016.
    auto tint = [](float x, float y) {
        const Colour needle{0.10f, 0.30f, 0.20f};
        const Colour twig{0.42f, 0.29f, 0.16f};
        const float mottle = FractalNoise(x, y, 16, 16, 2, 62u);
        const float onTwig = 1.0f - SmoothStep(0.010f, 0.016f, std::fabs(y - 0.5f));
        return Mix(Scale(needle, 0.8f + 0.45f * mottle), twig, onTwig);
    };
    return PaintCutOut(size, inside, tint);
}

}  // namespace texgen
