// arbolith-treegen --png: a picture of the whole tree through an offscreen
// EGL context (Mesa's software renderer; no display needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/ToolRun.h"
#include "tools/treegen/PngEncoder.h"

namespace {

struct Extent {
    int left, top, right, bottom;  // of the non-black pixels; left > right when none
    long green;                    // pixels whose green leads clearly
};

Extent Measure(const RgbaImage& image) {
    Extent e{image.width, image.height, -1, -1, 0};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixels.data() + (std::size_t(y) * image.width + x) * 4;
            if (std::max({p[0], p[1], p[2]}) <= 8) continue;
            e.left = std::min(e.left, x), e.right = std::max(e.right, x);
            e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            e.green += p[1] > p[0] + 10 && p[1] > p[2] + 10;
        }
    return e;
}

TEST(TreegenRender, FramesTheWholeTreeInEachView) {
    struct Case {
        const char* arguments;
        int width, height;
    };
    // Pictures large enough to keep the leaves: as in the demo, a leaf seen
    // from far reads a small mipmap whose alpha mostly fails the alpha test.
    for (const Case& c : {Case{"--preset oak", 512, 512}, Case{"--preset spruce --view side --size 320x180", 320, 180},
                          Case{"--preset birch --view top --size 256x256", 256, 256},
                          Case{"--preset beech --view demo --size 240x320", 240, 320}}) {
        SCOPED_TRACE(c.arguments);
        std::filesystem::remove("render.png");
        const ToolRun run = RunTool(ARBOLITH_TREEGEN, std::string(c.arguments) + " --png render.png");
        ASSERT_EQ(run.status, 0) << run.out;
        std::vector<uint8_t> bytes;
        RgbaImage image;
        ASSERT_TRUE(ReadBytes("render.png", bytes) && DecodePng(bytes, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_FALSE(image.hasAlpha);
        const Extent e = Measure(image);
        ASSERT_LE(e.left, e.right) << "nothing drawn";
        // Whole: nothing touches the border. Framed: the tree spans at least
        // 80 % of the picture's width or height (centred on its bounds, not on
        // its outline, so one side may keep more room).
        EXPECT_GT(e.left, 0);
        EXPECT_GT(e.top, 0);
        EXPECT_LT(e.right, c.width - 1);
        EXPECT_LT(e.bottom, c.height - 1);
        EXPECT_TRUE(e.right - e.left + 1 >= c.width * 0.8 || e.bottom - e.top + 1 >= c.height * 0.8)
            << e.left << "," << e.top << " to " << e.right << "," << e.bottom;
        // From above, the birch's hanging leaves are seen edge-on.
        if (std::string(c.arguments).find("top") == std::string::npos) {
            EXPECT_GT(e.green, 20) << "no leaves";
        }
    }
}

TEST(TreegenRender, AllPresetsStandSideBySideEachInItsQuarter) {
    const ToolRun all = RunTool(ARBOLITH_TREEGEN, "--preset all --size 480x200 --png all.png");
    ASSERT_EQ(all.status, 0) << all.out;
    std::vector<uint8_t> bytes;
    RgbaImage image;
    ASSERT_TRUE(ReadBytes("all.png", bytes) && DecodePng(bytes, image));
    ASSERT_EQ(image.width, 480);
    // The summary is an array of the four trees as grown one by one.
    EXPECT_EQ(all.out.front(), '[');
    std::size_t at = 0;
    for (const char* preset : {"oak", "birch", "beech", "spruce"}) {
        const std::string single = RunTool(ARBOLITH_TREEGEN, std::string("--preset ") + preset).out;
        const std::string digest = single.substr(single.find("\"digest\""), 78);
        at = all.out.find(digest, at);
        EXPECT_NE(at, std::string::npos) << preset;
    }
    // Each quarter holds one tree, apart from its neighbours.
    for (int quarter = 0; quarter < 4; ++quarter) {
        RgbaImage tile;
        tile.width = 120;
        tile.height = image.height;
        for (int y = 0; y < image.height; ++y) {
            const uint8_t* row = image.pixels.data() + (std::size_t(y) * image.width + quarter * 120) * 4;
            tile.pixels.insert(tile.pixels.end(), row, row + 120 * 4);
        }
        const Extent e = Measure(tile);
        EXPECT_LE(e.left, e.right) << "quarter " << quarter << " is empty";
        EXPECT_GT(e.left, 0) << "quarter " << quarter;
        EXPECT_LT(e.right, 119) << "quarter " << quarter;
    }
}

TEST(TreegenRender, TheSameTreeRendersTheSamePicture) {
    const ToolRun a = RunTool(ARBOLITH_TREEGEN, "--preset oak --growth-time 20 --size 64x64 --png same-a.png");
    const ToolRun b = RunTool(ARBOLITH_TREEGEN, "--preset oak --growth-time 20 --size 64x64 --png same-b.png");
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(ReadBytes("same-a.png", first) && ReadBytes("same-b.png", second));
    EXPECT_EQ(first, second);
}

}  // namespace
