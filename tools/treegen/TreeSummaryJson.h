#pragma once

#include <string>

class Tree;

// One JSON object describing a grown tree (see TreegenUsage for the fields).
std::string TreeSummaryJson(const Tree& tree, const std::string& presetName, float requestedGrowthTime);
