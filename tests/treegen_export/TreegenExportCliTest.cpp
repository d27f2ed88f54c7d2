// arbolith-treegen's export options from the command line: OBJ textures as
// PNG beside the OBJ or in --textures-dir, the GLB byte for byte again, bad
// arguments, and --png where no EGL library can be loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ToolRun.h"
#include "tools/treegen/PngEncoder.h"
#include "tools/treegen/SpeciesTextures.h"

namespace {

namespace fs = std::filesystem;

// A missing file yields an empty string, which then fails the find checks on the MTL text.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// This uses EXPECT, because ASSERT cannot return from a function that returns a value. On failure
// the returned image is left empty or partial, and the size ASSERTs that follow catch it.
RgbaImage ReadPicture(const fs::path& path) {
    std::vector<uint8_t> bytes;
    RgbaImage image;
    EXPECT_TRUE(ReadBytes(path.string(), bytes) && DecodePng(bytes, image)) << path;
    return image;
}

// Covers three layouts: textures beside the OBJ, textures in another folder that the MTL names
// relative to its own folder, and --textures-dir given with = pointing at the OBJ's own folder,
// which gives bare names.
TEST(TreegenExportCli, ObjTexturesArePngFilesTheMaterialLibraryNamesRelatively) {
    // Leftover files from an earlier run cannot satisfy the checks. Only objs/beside is created
    // here, so the tool itself must create objs/shared/tex.
    fs::remove_all("objs");
    fs::create_directories("objs/beside");
    struct Case {
        std::string arguments;
        fs::path textureFolder;
        std::string named;  // prefix of the texture names in the MTL
    };
    const Case cases[] = {
        {"--obj objs/beside/tree.obj", "objs/beside", ""},
        {"--obj objs/beside/tree2.obj --textures-dir objs/shared/tex", "objs/shared/tex", "../shared/tex/"},
        {"--obj objs/beside/tree3.obj --textures-dir=objs/beside", "objs/beside", ""},
    };
    TreeTextures textures;
    std::string error;
    const TreePreset spruce = TreePreset::Spruce;
    // Loads the reference leaf pixels that the written PNG is compared against below.
    ASSERT_TRUE(LoadTreeTextures(&spruce, textures, error));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = RunTool(ARBOLITH_TREEGEN, "--preset spruce --growth-time 6 " + c.arguments);
        ASSERT_EQ(run.status, 0) << run.out;
        // Cuts the OBJ path out of the arguments. Position 6 skips "--obj ", and a length of
        // find(".obj") - 2 reaches the end of ".obj". For "--obj objs/beside/tree.obj", ".obj" is
        // at 22, so 20 characters are taken: "objs/beside/tree.obj".
        const std::string objName = c.arguments.substr(6, c.arguments.find(".obj") - 2);
        // The MTL is expected next to the OBJ with the same stem.
        const std::string mtl = ReadText(fs::path(objName).replace_extension(".mtl"));
        // The trailing newline makes sure the name ends there rather than being the start of a
        // longer name.
        EXPECT_NE(mtl.find("map_Kd " + c.named + "BarkSpruce.png\n"), std::string::npos) << mtl;
        EXPECT_NE(mtl.find("map_Kd " + c.named + "LeafSpruce.png\n"), std::string::npos) << mtl;
        // map_d names the leaf texture again, so its alpha serves as the cut-out.
        EXPECT_NE(mtl.find("map_d " + c.named + "LeafSpruce.png\n"), std::string::npos) << mtl;
        // OBJ readers put v = 0 at the bottom row: the PNG shows the bitmap
        // the right way up, the demo's row 0 at the bottom.
        const RgbaImage bark = ReadPicture(c.textureFolder / "BarkSpruce.png");
        const RgbaImage leaf = ReadPicture(c.textureFolder / "LeafSpruce.png");
        EXPECT_FALSE(bark.hasAlpha);
        ASSERT_TRUE(leaf.hasAlpha);
        ASSERT_EQ(leaf.width, textures.leaf.width);
        ASSERT_EQ(leaf.height, textures.leaf.height);
        // A 128-wide leaf gives 512 bytes per row.
        const std::size_t row = std::size_t(leaf.width) * 4;
        // PNG row y must equal texture row height - 1 - y, a vertical flip of the loaded bitmap.
        for (int y = 0; y < leaf.height; ++y)
            ASSERT_TRUE(std::equal(leaf.pixels.begin() + y * row, leaf.pixels.begin() + (y + 1) * row,
                                   textures.leaf.pixels.begin() + (leaf.height - 1 - y) * row))
                << "row " << y;
    }
}

// The first two runs spell --glb with a space and with =, and must still produce byte-identical
// files. Only a different seed may change the bytes.
TEST(TreegenExportCli, GlbIsTheSameFileOnEveryRunAndFollowsTheOptions) {
    const ToolRun first = RunTool(ARBOLITH_TREEGEN, "--preset birch --growth-time 9 --glb first.glb");
    const ToolRun second = RunTool(ARBOLITH_TREEGEN, "--preset birch --growth-time 9 --glb=second.glb");
    const ToolRun seeded = RunTool(ARBOLITH_TREEGEN, "--preset birch --growth-time 9 --seed 4 --glb seeded.glb");
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_EQ(second.status, 0) << second.out;
    ASSERT_EQ(seeded.status, 0) << seeded.out;
    EXPECT_EQ(first.out, second.out);  // the summary is unchanged by the export
    std::vector<uint8_t> a, b, c;
    ASSERT_TRUE(ReadBytes("first.glb", a) && ReadBytes("second.glb", b) && ReadBytes("seeded.glb", c));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A GLB starts with a 12-byte header. The first chunk's little-endian length sits at bytes 12
    // to 15 and its JSON at byte 20. Only the low three length bytes are combined, which is enough
    // for JSON under 16 MiB.
    const std::string json(a.begin() + 20, a.begin() + 20 + (a[12] | a[13] << 8 | a[14] << 16));
    // ARBOLITH_VERSION is a string literal that joins the surrounding literals at compile time.
    EXPECT_NE(json.find("\"generator\":\"arbolith-treegen " ARBOLITH_VERSION "\""), std::string::npos);
    EXPECT_NE(json.find("\"name\":\"birch\""), std::string::npos);
}

// Each bad argument set must end the run with status 2 and print the matching reason.
TEST(TreegenExportCli, BadExportArgumentsExitWithTwoAndSayWhy) {
    struct Case {
        const char* arguments;
        const char* reason;
    };
    const Case cases[] = {
        {"--glb", "option --glb needs a value"},
        {"--glb=", "option --glb needs a file name"},
        {"--png=", "option --png needs a file name"},
        {"--png a.png --size 0x10", "size must be WIDTHxHEIGHT"},
        {"--png a.png --size 10x", "size must be WIDTHxHEIGHT"},
        {"--png a.png --size 10x-4", "size must be WIDTHxHEIGHT"},
        {"--png a.png --size 8193x16", "size must be WIDTHxHEIGHT"},
        {"--png a.png --size 1e3x16", "size must be WIDTHxHEIGHT"},
        {"--png a.png --view below", "view must be front, side, top or demo"},
        {"--textures-dir somewhere", "--textures-dir goes with --obj"},
        {"--obj t.obj --textures-dir=", "option --textures-dir needs a folder"},
        {"--preset all", "--preset all renders the four species into one picture"},
        {"--preset all --png a.png --glb a.glb", "it needs --png and takes no --obj or --glb"},
    };
    for (const Case& c : cases) {
        // In the last two cases, --preset all follows the leading --preset oak, and their expected
        // messages concern preset all.
        const ToolRun run = RunTool(ARBOLITH_TREEGEN, std::string("--preset oak ") + c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << c.arguments << "\n" << run.out;
    }
    // None of the rejected runs wrote a.png, so the arguments are checked before any picture is
    // written.
    EXPECT_FALSE(fs::exists("a.png"));
}

TEST(TreegenExportCli, PngWithoutAnEglLibraryFailsClearlyAfterTheSummary) {
    fs::remove("unrendered.png");
    // The second argument is an environment assignment placed before the command, pointing the EGL
    // lookup at a path that does not exist.
    const ToolRun run = RunTool(ARBOLITH_TREEGEN, "--preset oak --growth-time 3 --png unrendered.png",
                                "ARBOLITH_EGL_LIBRARY=/nonexistent/libEGL.so.1");
    // Status 1 separates this failure at run time from the argument errors, which exit with 2.
    EXPECT_EQ(run.status, 1);
    // The "digest" key marks the summary, which must be printed before the render fails.
    EXPECT_NE(run.out.find("\"digest\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("arbolith-treegen: cannot render unrendered.png: cannot load the EGL library "
                           "/nonexistent/libEGL.so.1"),
              std::string::npos)
        << run.out;
    // The file was removed at the start, so its absence shows the failed render wrote nothing.
    EXPECT_FALSE(fs::exists("unrendered.png"));
    // Without --png the tool never looks for EGL.
    EXPECT_EQ(RunTool(ARBOLITH_TREEGEN, "--preset oak --growth-time 3 --glb plain.glb",
                      "ARBOLITH_EGL_LIBRARY=/nonexistent/libEGL.so.1")
                  .status,
              0);
}

// The help text must list each export option and state the unit and the up axis.
TEST(TreegenExportCli, HelpNamesTheExportsAndTheUnit) {
    const ToolRun run = RunTool(ARBOLITH_TREEGEN, "--help");
    ASSERT_EQ(run.status, 0);
    for (const char* text : {"--glb FILE", "--png FILE", "--size WxH", "--view NAME", "--textures-dir DIR",
                             "one unit of the tree is one metre", "+y is up"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace
