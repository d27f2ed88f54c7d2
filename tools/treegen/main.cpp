// arbolith-treegen: grows one tree without OpenGL and prints a JSON summary.
#include <cstdio>
#include <string>

#include "tools/treegen/TreeSummaryJson.h"
#include "tools/treegen/TreegenOptions.h"
#include "tree/Tree.h"

int main(int argc, char** argv)
{
    TreegenOptions options;
    std::string error;
    if (!ParseTreegenOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "arbolith-treegen: %s\n\n%s", error.c_str(), TreegenUsage());
        return 2;
    }
    if (options.showHelp)
    {
        std::fputs(TreegenUsage(), stdout);
        return 0;
    }

    Tree tree;
    if (options.usePreset)
        ApplyTreePreset(tree.parameters, options.preset);
    if (options.hasSeed)
        tree.parameters.seed = options.seed;
    if (options.hasGrowthTime)
        tree.parameters.growthTime = options.growthTime;
    const float requestedGrowthTime = tree.parameters.growthTime;

    tree.Generate();
    const std::string json = TreeSummaryJson(tree, options.presetName, requestedGrowthTime);
    std::fputs(json.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
