/*
 * Builds the mesh part of the treegen summary as JSON object fields: the bark vertex and index
 * counts, the counts expected for them, whether they agree, the level ranges as an array, and the
 * leaf quad count. Field ends every line with a comma, so this text has to be followed by more
 * fields or the object's close.
 */
#include "tools/treegen/MeshSummaryJson.h"

#include "tree/Tree.h"

namespace {

std::string Field(const char* name, const std::string& value) {
    return std::string("  \"") + name + "\": " + value + ",\n";
}

std::string LevelRangesJson(const Tree& tree) {
    std::string json = "[";
    // The null check sits in the loop condition, so a missing array or a zero count writes no
    // elements.
    for (int i = 0; tree.levelRanges != nullptr && i < tree.levelRangeCount; ++i) {
        const LevelRange& r = tree.levelRanges[i];
        json += (i == 0 ? "\n    " : ",\n    ");
        json += "{\"indexEnd\": " + std::to_string(r.indexEnd) + ", \"branchCount\": " + std::to_string(r.branchCount) +
                ", \"lastLevel\": " + std::to_string(r.lastLevel) + "}";
    }
    // A non-empty array closes on its own line, indented to match the field; an empty one stays
    // "[]".
    json += tree.levelRangeCount > 0 && tree.levelRanges != nullptr ? "\n  ]" : "]";
    return json;
}

}  // namespace

std::string MeshSummaryJsonFields(const Tree& tree) {
    const Tree::BarkTotals& totals = tree.barkTotals;
    const bool matched =
        totals.builtVertices == totals.expectedVertices && totals.builtIndices == totals.expectedIndices;
    std::string json;
    json += Field("barkVertexCount", std::to_string(totals.builtVertices));
    json += Field("barkIndexCount", std::to_string(totals.builtIndices));
    json += Field("barkExpectedVertexCount", std::to_string(totals.expectedVertices));
    json += Field("barkExpectedIndexCount", std::to_string(totals.expectedIndices));
    // The counts alone are not enough: a tree without a bark vertex sink reports false even when
    // built and expected counts are both zero.
    json += Field("barkCountsMatch", matched && tree.barkVertices != nullptr ? "true" : "false");
    json += Field("levelRangeCount", std::to_string(tree.levelRangeCount));
    json += Field("levelRanges", LevelRangesJson(tree));
    json += Field("leafQuadCount", std::to_string(tree.leafCount));
    return json;
}
