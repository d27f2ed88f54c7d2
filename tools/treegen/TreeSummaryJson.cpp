/*
 * Builds the summary JSON as text, field by field in a fixed order. Each line is indented two
 * spaces, and the digest always comes last.
 */
#include "tools/treegen/TreeSummaryJson.h"

#include <cmath>
#include <cstdio>

#include "tools/common/TreeDigest.h"
#include "tree/Tree.h"

namespace {
// Nine significant digits read back as the same float; JSON has no NaN.
std::string JsonFloat(float value) {
    // NaN and infinities become null.
    if (!std::isfinite(value)) return "null";
    char text[32];
    // With %.9g, 0.1f prints as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Field(const char* name, const std::string& value, bool last = false) {
    // Every field except the last ends with a comma; the closing brace follows the last field.
    return std::string("  \"") + name + "\": " + value + (last ? "\n" : ",\n");
}

std::string Quoted(const std::string& text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}
}  // namespace

std::string TreeSummaryJson(const Tree& tree, const std::string& presetName, long long shownSeed,
                            float requestedGrowthTime, const std::string& extraFields) {
    std::string json = "{\n";
    json += Field("preset", Quoted(presetName));
    json += Field("seed", std::to_string(shownSeed));
    json += Field("requestedGrowthTime", JsonFloat(requestedGrowthTime));
    json += Field("growthTime", JsonFloat(tree.parameters.growthTime));
    json += Field("nodeCount", std::to_string(tree.nodeCount));
    json += Field("leafCount", std::to_string(tree.leafCount));
    json += Field("levelCount", std::to_string(tree.levelCount));
    json += Field("rootThickness", JsonFloat(tree.root.thickness));
    json += Field("rootLength", JsonFloat(tree.root.length));
    json += Field("maxDepthLevel", std::to_string(TreeMaxDepthLevel(tree)));
    // extraFields is inserted exactly as given, so each of its lines must already end with a
    // comma, because the digest follows.
    json += extraFields;
    json += Field("digest", Quoted(TreeDigestHex(tree)), true);
    json += "}\n";
    return json;
}
