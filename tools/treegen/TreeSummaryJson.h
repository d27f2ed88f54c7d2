#pragma once

#include <string>

class Tree;

// One JSON object describing a grown tree (see TreegenUsage for the fields).
// shownSeed is the seed as the user gave it (a value above 2^31 - 1 seeds the
// same 32 bits as its negative twin). extraFields, lines of the form
// "  \"name\": value,\n", go before the digest.
std::string TreeSummaryJson(const Tree& tree, const std::string& presetName, long long shownSeed,
                            float requestedGrowthTime, const std::string& extraFields = std::string());
