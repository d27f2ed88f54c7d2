// arbolith-treegen's mesh figures and its OBJ export, run as a user would.
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// The path of the built tool is derived from the ARBOLITH_BINARY_DIR compile definition.
const std::string kTreegen = std::string(ARBOLITH_BINARY_DIR) + "/tools/treegen/arbolith-treegen";

ToolRun Treegen(const std::string& arguments) { return RunTool(kTreegen, arguments); }

long JsonNumber(const std::string& json, const std::string& name) {
    std::smatch match;
    // The regex matches only a "name": integer pair, and the function returns -1 when the key is
    // absent. Two missing keys would therefore compare equal, which is why the EXPECT_GT on
    // barkVertexCount is checked too.
    if (!std::regex_search(json, match, std::regex("\"" + name + "\": (-?[0-9]+)"))) return -1;
    return std::stol(match[1]);
}

std::string ReadFile(const std::string& path) {
    // An unopenable file yields an empty string, so a missing export shows up as zero counts
    // rather than an exception.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(TreegenMeshCliTest, ReportsMatchingBarkTotalsLevelRangesAndLeaves) {
    for (const char* preset : {"oak", "birch", "beech", "spruce"}) {
        SCOPED_TRACE(preset);
        const ToolRun run = Treegen(std::string("--preset ") + preset);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("\"barkCountsMatch\": true"), std::string::npos);
        EXPECT_GT(JsonNumber(run.out, "barkVertexCount"), 0);
        EXPECT_EQ(JsonNumber(run.out, "barkVertexCount"), JsonNumber(run.out, "barkExpectedVertexCount"));
        EXPECT_EQ(JsonNumber(run.out, "barkIndexCount"), JsonNumber(run.out, "barkExpectedIndexCount"));
        // Each leaf becomes one quad.
        EXPECT_EQ(JsonNumber(run.out, "leafQuadCount"), JsonNumber(run.out, "leafCount"));
        // One object per range; the last ends with the bark's last index.
        const long ranges = JsonNumber(run.out, "levelRangeCount");
        // Each range object must appear with its keys in exactly this order and spacing. seen
        // counts the objects, and lastEnd keeps the indexEnd of the final one.
        const std::regex range("\\{\"indexEnd\": ([0-9]+), \"branchCount\": ([0-9]+), \"lastLevel\": ([0-9]+)\\}");
        long seen = 0, lastEnd = -1;
        for (std::sregex_iterator it(run.out.begin(), run.out.end(), range), end; it != end; ++it, ++seen)
            lastEnd = std::stol((*it)[1]);
        EXPECT_EQ(seen, ranges);
        EXPECT_EQ(lastEnd, JsonNumber(run.out, "barkIndexCount"));
    }
}

TEST(TreegenMeshCliTest, ExportsAnObjWithNormalsTextureCoordinatesAndMaterials) {
    const std::string obj = "tree_seed7.obj";
    // Old outputs are removed first, so that a run which writes nothing cannot pass on stale
    // files.
    std::remove(obj.c_str());
    std::remove("tree_seed7.mtl");
    const ToolRun run = Treegen("--preset birch --seed 7 --obj " + obj);
    ASSERT_EQ(run.status, 0) << run.out;
    const long barkVertices = JsonNumber(run.out, "barkVertexCount");
    const long barkIndices = JsonNumber(run.out, "barkIndexCount");
    const long leaves = JsonNumber(run.out, "leafQuadCount");

    std::istringstream lines(ReadFile(obj));
    long v = 0, vt = 0, vn = 0, f = 0, badIndex = 0;
    std::string line, mtllib;
    // The OBJ holds the bark vertices followed by four per leaf quad, and each vertex has a v, a
    // vt and a vn line.
    const long vertexTotal = barkVertices + 4 * leaves;
    while (std::getline(lines, line)) {
        if (line.rfind("v ", 0) == 0)
            ++v;
        else if (line.rfind("vt ", 0) == 0)
            ++vt;
        else if (line.rfind("vn ", 0) == 0)
            ++vn;
        else if (line.rfind("mtllib ", 0) == 0)
            mtllib = line.substr(7);
        else if (line.rfind("f ", 0) == 0) {
            ++f;
            long a, b, c, a2, b2, c2, a3, b3, c3;
            // Every face must be a triangle in v/vt/vn form. Only the position indices are
            // range-checked, as 1-based values up to vertexTotal.
            if (std::sscanf(line.c_str(), "f %ld/%ld/%ld %ld/%ld/%ld %ld/%ld/%ld", &a, &a2, &a3, &b, &b2, &b3, &c, &c2,
                            &c3) != 9 ||
                a < 1 || b < 1 || c < 1 || a > vertexTotal || b > vertexTotal || c > vertexTotal)
                ++badIndex;
        }
    }
    EXPECT_EQ(v, vertexTotal);
    EXPECT_EQ(vt, vertexTotal);
    EXPECT_EQ(vn, vertexTotal);
    // The bark gives barkIndices / 3 triangles, and each leaf quad gives two.
    EXPECT_EQ(f, barkIndices / 3 + 2 * leaves);
    EXPECT_EQ(badIndex, 0);
    EXPECT_EQ(mtllib, "tree_seed7.mtl");
    const std::string mtl = ReadFile("tree_seed7.mtl");
    EXPECT_NE(mtl.find("map_Kd BarkBirch.png"), std::string::npos);
    EXPECT_NE(mtl.find("map_Kd LeafBirch.png"), std::string::npos);
    EXPECT_NE(mtl.find("map_d LeafBirch.png"), std::string::npos);

    // Another seed grows another tree.
    const ToolRun other = Treegen("--preset birch");
    // Everything from the "digest" key onward must differ between the seed-7 run and a run without
    // --seed.
    EXPECT_NE(other.out.substr(other.out.find("\"digest\"")), run.out.substr(run.out.find("\"digest\"")));
}

TEST(TreegenMeshCliTest, AnObjThatCannotBeWrittenFailsWithExitCode1) {
    const ToolRun run = Treegen("--preset oak --obj no-such-folder/tree.obj");
    // An unwritable path exits with 1. A missing or empty --obj value exits with 2, which these
    // tests treat as the argument error.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("arbolith-treegen: cannot write no-such-folder/tree."), std::string::npos) << run.out;
    EXPECT_EQ(Treegen("--preset oak --obj").status, 2);
    EXPECT_EQ(Treegen("--preset oak --obj=").status, 2);
}

}  // namespace
