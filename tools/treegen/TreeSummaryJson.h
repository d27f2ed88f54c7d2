#pragma once

#include <string>

class Tree;

// One JSON object describing a grown tree (see TreegenUsage for the fields).
// extraFields, lines of the form "  \"name\": value,\n", go before the digest.
std::string TreeSummaryJson(const Tree& tree, const std::string& presetName, float requestedGrowthTime,
                            const std::string& extraFields = std::string());
