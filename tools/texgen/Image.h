#pragma once
// A floating-point RGBA image, row 0 at the bottom (the order bitmaps store
// rows in and the order the demo's texture loader hands to OpenGL).
#include <cstddef>
#include <vector>

namespace texgen {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour Mix(const Colour& x, const Colour& y, float t);
Colour Scale(const Colour& c, float s);
float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

class Image {
public:
    Image(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Colour& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

}  // namespace texgen
