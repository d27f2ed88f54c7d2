// Checks screenshots of the demo window against what the scene's camera
// should show.
//   demo_picture_check places              screen position of each tree
//   demo_picture_check trees SHOT.png      every tree visible where expected,
//                                          bark and leaf colours present
//   demo_picture_check larger A.png B.png  B has clearly more non-black pixels
//   demo_picture_check shifted-right A B   the picture moved to the right
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Camera.h"
#include "app/Scene.h"
#include "engine/core/Matrix.h"
#include "engine/core/WindowSize.h"
#include "tools/xdrive/PngFile.h"
#include "tree/Tree.h"
#include "tree/TreeTraversal.h"

namespace {

constexpr int kRegionHalf = 60;

struct ScreenPoint {
    float x;
    float y;
    bool visible;
};

// Projects a world point with the matrices the frame tick uploads; the
// shaders read each matrix column-major, so clip row r = sum m[4c + r] p[c].
ScreenPoint Project(const Matrix& viewProjection, const Vec3& p) {
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float clip[4];
    for (int r = 0; r < 4; ++r) {
        clip[r] = 0.0f;
        for (int c = 0; c < 4; ++c) clip[r] += viewProjection.m[4 * c + r] * in[c];
    }
    const float x = clip[0] / clip[3], y = clip[1] / clip[3];
    const float width = static_cast<float>(InitialWindowSize.Width),
                height = static_cast<float>(InitialWindowSize.Height);
    return {(x + 1.0f) * 0.5f * width, (1.0f - y) * 0.5f * height,
            clip[3] > 0.0f && std::fabs(x) < 1.0f && std::fabs(y) < 1.0f};
}

Matrix SceneViewProjection() {
    Camera camera;
    camera.Position = SceneCameraStart;
    camera.LookAt(SceneCameraTarget);
    camera.Update();
    ActiveCamera = nullptr;
    const Vec3 right = Normalized(Cross(camera.Forward, camera.Up));
    const Matrix view = Matrix::View(camera.Position, -camera.Forward, camera.Up, right);
    const Matrix projection =
        Matrix::Perspective(camera.FieldOfView, InitialWindowSize.Aspect, camera.NearPlane, camera.FarPlane);
    return Multiply(view, projection);
}

// The mean of a grown tree's segment positions: the middle of its crown.
Vec3 CrownCentre(TreePreset preset) {
    Tree tree;
    ApplyTreePreset(tree.parameters, preset);
    tree.Generate();
    Vec3 sum;
    int count = 0;
    TreeTraversalStack stack;
    WalkPreOrder(&tree.root, stack, [&](TreeNode* node) {
        if (std::isfinite(node->position.x + node->position.y + node->position.z)) {
            sum += node->position;
            ++count;
        }
    });
    return sum * (1.0f / static_cast<float>(count > 0 ? count : 1));
}

ScreenPoint TreeOnScreen(int index) {
    const SceneTreeSlot& slot = SceneTreeSlots[index];
    // Halfway between the foot of the trunk and the middle of the crown: the
    // start view cuts off the tops of the two far trees.
    const Vec3 crown = CrownCentre(slot.preset);
    return Project(SceneViewProjection(), Vec3(crown.x * 0.5f, crown.y * 0.5f, crown.z * 0.5f) + slot.place);
}

bool Load(const char* path, RgbImage& image) {
    if (ReadPng(path, image)) return true;
    std::fprintf(stderr, "cannot read %s\n", path);
    return false;
}

const std::uint8_t* Pixel(const RgbImage& image, int x, int y) {
    return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
}

bool NonBlack(const std::uint8_t* p) { return p[0] > 8 || p[1] > 8 || p[2] > 8; }
bool LeafColoured(const std::uint8_t* p) { return p[1] > 40 && p[1] > p[0] + 10 && p[1] >= p[2]; }
// Brown, red-brown, grey or white: not green-dominated and not too dark.
bool BarkColoured(const std::uint8_t* p) { return p[0] + p[1] + p[2] > 90 && p[0] + 6 >= p[1]; }

long CountNonBlack(const RgbImage& image, int x0, int y0, int x1, int y1) {
    long count = 0;
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < image.height; ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < image.width; ++x)
            if (NonBlack(Pixel(image, x, y))) ++count;
    return count;
}

int Places() {
    for (int i = 0; i < kSceneTreeCount; ++i) {
        const ScreenPoint p = TreeOnScreen(i);
        std::printf("tree %d at %.0f %.0f%s\n", i + 1, p.x, p.y, p.visible ? "" : " (off screen)");
    }
    return 0;
}

int Trees(const char* path) {
    RgbImage image;
    if (!Load(path, image)) return 1;
    int failures = 0;
    for (int i = 0; i < kSceneTreeCount; ++i) {
        const ScreenPoint p = TreeOnScreen(i);
        const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
        const long filled =
            CountNonBlack(image, cx - kRegionHalf, cy - kRegionHalf, cx + kRegionHalf, cy + kRegionHalf);
        const long area = 4L * kRegionHalf * kRegionHalf;
        const bool ok = p.visible && filled * 10 >= area;  // at least a tenth of the region
        std::printf("tree %d around (%d, %d): %ld of %ld pixels non-black%s\n", i + 1, cx, cy, filled, area,
                    ok ? "" : "  <-- too few");
        if (!ok) ++failures;
    }
    long leaf = 0, bark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* px = Pixel(image, x, y);
            if (LeafColoured(px))
                ++leaf;
            else if (BarkColoured(px))
                ++bark;
        }
    std::printf("leaf-coloured %ld, bark-coloured %ld\n", leaf, bark);
    if (leaf < 5000 || bark < 300) ++failures;
    return failures == 0 ? 0 : 1;
}

// Non-black pixels in the lower half of the picture, where the nearest tree
// (the spruce, below the start camera) stands: flying forwards makes it fill
// more of that half even when the trees at the sides leave the picture.
int Larger(const char* before, const char* after) {
    RgbImage a, b;
    if (!Load(before, a) || !Load(after, b)) return 1;
    const long na = CountNonBlack(a, 0, a.height / 2, a.width, a.height);
    const long nb = CountNonBlack(b, 0, b.height / 2, b.width, b.height);
    std::printf("non-black pixels in the lower half before %ld, after %ld\n", na, nb);
    return nb * 20 >= na * 21 ? 0 : 1;  // at least 5 % more
}

// Columns' non-black counts of b best match those of a moved right by the
// returned number of pixels (negative: moved left).
int BestHorizontalShift(const RgbImage& a, const RgbImage& b) {
    std::vector<double> ca(a.width, 0.0), cb(b.width, 0.0);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) ca[x] += NonBlack(Pixel(a, x, y)) ? 1.0 : 0.0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) cb[x] += NonBlack(Pixel(b, x, y)) ? 1.0 : 0.0;
    int best = 0;
    double bestScore = 1e300;
    const int maxShift = a.width / 2;
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        double diff = 0.0;
        int overlap = 0;
        for (int x = 0; x < a.width; ++x) {
            const int xb = x + shift;
            if (xb < 0 || xb >= b.width) continue;
            diff += std::fabs(ca[x] - cb[xb]);
            ++overlap;
        }
        const double score = diff / overlap;
        if (score < bestScore) {
            bestScore = score;
            best = shift;
        }
    }
    return best;
}

// Turning left moves the picture to the right.
int ShiftedRight(const char* before, const char* after) {
    RgbImage a, b;
    if (!Load(before, a) || !Load(after, b)) return 1;
    const int shift = BestHorizontalShift(a, b);
    std::printf("the picture moved %d pixels to the right\n", shift);
    return shift >= 20 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "places" && argc == 2) return Places();
    if (command == "trees" && argc == 3) return Trees(argv[2]);
    if (command == "larger" && argc == 4) return Larger(argv[2], argv[3]);
    if (command == "shifted-right" && argc == 4) return ShiftedRight(argv[2], argv[3]);
    std::fprintf(stderr, "usage: demo_picture_check places | trees SHOT | larger A B | shifted-right A B\n");
    return 2;
}
