// Counts what a rendered tree picture holds: pixels that differ from the
// background (the tree), and of those the leaf-coloured ones (green hues),
// the dark ones (what an uncut leaf quad or a missing texture shows) and the
// rest (bark). Prints one line:
//   tree=N leaf=N bark=N dark=N leafShare=F darkShare=F
// With a second picture of the same size and view, also how well the two
// trees cover each other: of each picture's tree pixels the share that has a
// tree pixel of the other picture within one pixel, the smaller of the two:
//   overlap=F
//   picture_stats FILE.png R G B [OTHER.png R G B]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/treegen/PngEncoder.h"

namespace {

// Hue in degrees and saturation of an 8-bit colour.
void HueAndSaturation(int r, int g, int b, double& hue, double& saturation) {
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    saturation = high == 0 ? 0.0 : static_cast<double>(high - low) / high;
    if (high == low) {
        hue = 0.0;
        return;
    }
    const double span = high - low;
    if (high == r)
        hue = 60.0 * ((g - b) / span);
    else if (high == g)
        hue = 60.0 * ((b - r) / span + 2.0);
    else
        hue = 60.0 * ((r - g) / span + 4.0);
    if (hue < 0.0) hue += 360.0;
}

bool IsTree(const RgbaImage& picture, std::size_t i, const int background[3]) {
    const int r = picture.pixels[i], g = picture.pixels[i + 1], b = picture.pixels[i + 2];
    return std::max({std::abs(r - background[0]), std::abs(g - background[1]), std::abs(b - background[2])}) > 24;
}

std::vector<bool> Mask(const RgbaImage& picture, const int background[3]) {
    std::vector<bool> mask(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t p = 0; p < mask.size(); ++p) mask[p] = IsTree(picture, 4 * p, background);
    return mask;
}

// Share of the pixels set in `a` that have a pixel set in `b` within one pixel.
double Covered(const std::vector<bool>& a, const std::vector<bool>& b, int width, int height) {
    long set = 0, covered = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!a[static_cast<std::size_t>(y) * width + x]) continue;
            ++set;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < width && v < height && b[static_cast<std::size_t>(v) * width + u];
                }
            covered += near;
        }
    return set ? static_cast<double>(covered) / set : 0.0;
}

bool Load(const char* path, RgbaImage& picture) {
    std::vector<uint8_t> bytes;
    if (ReadBytes(path, bytes) && DecodePng(bytes, picture)) return true;
    std::fprintf(stderr, "cannot read %s\n", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 9) {
        std::fprintf(stderr, "usage: %s FILE.png R G B [OTHER.png R G B]\n", argv[0]);
        return 2;
    }
    RgbaImage picture, other;
    if (!Load(argv[1], picture) || (argc == 9 && !Load(argv[5], other))) return 1;
    if (argc == 9 && (other.width != picture.width || other.height != picture.height)) {
        std::fprintf(stderr, "the pictures differ in size\n");
        return 1;
    }
    const int background[3] = {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
    long tree = 0, leaf = 0, dark = 0;
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
        if (!IsTree(picture, i, background)) continue;
        const int r = picture.pixels[i], g = picture.pixels[i + 1], b = picture.pixels[i + 2];
        ++tree;
        double hue, saturation;
        HueAndSaturation(r, g, b, hue, saturation);
        if (std::max({r, g, b}) < 16)
            ++dark;
        else if (hue >= 65.0 && hue <= 185.0 && saturation >= 0.2)
            ++leaf;
    }
    const long bark = tree - leaf - dark;
    std::printf("tree=%ld leaf=%ld bark=%ld dark=%ld leafShare=%.4f darkShare=%.4f", tree, leaf, bark, dark,
                tree ? static_cast<double>(leaf) / tree : 0.0, tree ? static_cast<double>(dark) / tree : 0.0);
    if (argc == 9) {
        const int otherBackground[3] = {std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8])};
        const std::vector<bool> a = Mask(picture, background), b = Mask(other, otherBackground);
        std::printf(" overlap=%.4f", std::min(Covered(a, b, picture.width, picture.height),
                                              Covered(b, a, picture.width, picture.height)));
    }
    std::printf("\n");
    return 0;
}
