#include "tools/treegen/TreegenOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
bool ParseSeed(const char* text, std::int64_t& seedAsGiven, std::int32_t& seed)
{
    if (*text == '\0')
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < -2147483648LL || value > 4294967295LL)
        return false;
    // Seeds above 2^31 - 1 are the same 32 bits read as unsigned.
    seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    seedAsGiven = value;
    return true;
}

bool ParseGrowthTime(const char* text, float& growthTime)
{
    if (*text == '\0')
        return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0f ||
        value > kTreegenMaxGrowthTime)
        return false;
    growthTime = value;
    return true;
}

bool ParsePreset(const std::string& name, TreegenOptions& options)
{
    options.presetName = name;
    if (name == "default")
    {
        options.usePreset = false;
        return true;
    }
    options.usePreset = true;
    return FindTreePreset(name.c_str(), options.preset);
}

// Splits "--name=value" or takes the value from the next argument.
bool TakeValue(int argc, char** argv, int& index, const std::string& argument, std::string& value)
{
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos)
    {
        value = argument.substr(equals + 1);
        return true;
    }
    if (index + 1 >= argc)
        return false;
    value = argv[++index];
    return true;
}
}  // namespace

bool ParseTreegenOptions(int argc, char** argv, TreegenOptions& options, std::string& error)
{
    bool hasPreset = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const std::string name = argument.substr(0, argument.find('='));
        if (argument == "--help" || argument == "-h")
        {
            options.showHelp = true;
            return true;
        }
        std::string value;
        if (name == "--preset" || name == "--seed" || name == "--growth-time" || name == "--obj")
        {
            if (!TakeValue(argc, argv, i, argument, value))
            {
                error = "option " + name + " needs a value";
                return false;
            }
        }
        else
        {
            error = "unknown argument '" + argument + "'";
            return false;
        }

        if (name == "--preset")
        {
            if (!ParsePreset(value, options))
            {
                error = "unknown preset '" + value + "'";
                return false;
            }
            hasPreset = true;
        }
        else if (name == "--obj")
        {
            if (value.empty())
            {
                error = "option --obj needs a file name";
                return false;
            }
            options.objPath = value;
        }
        else if (name == "--seed")
        {
            if (!ParseSeed(value.c_str(), options.seedAsGiven, options.seed))
            {
                error = "seed must be an integer from -2147483648 to 4294967295, got '" + value + "'";
                return false;
            }
            options.hasSeed = true;
        }
        else
        {
            if (!ParseGrowthTime(value.c_str(), options.growthTime))
            {
                error = "growth time must be a number from 0 to 10000, got '" + value + "'";
                return false;
            }
            options.hasGrowthTime = true;
        }
    }
    if (!hasPreset)
    {
        error = "--preset is required";
        return false;
    }
    return true;
}

const char* TreegenUsage()
{
    return "Usage: arbolith-treegen --preset oak|birch|beech|spruce|default [--seed N] [--growth-time T]\n"
           "                        [--obj FILE]\n"
           "\n"
           "Grows one tree exactly as the demo does, without a window, and prints a JSON\n"
           "summary on standard output.\n"
           "\n"
           "Options:\n"
           "  --preset NAME      species parameters: oak, birch, beech, spruce, or default\n"
           "                     (the parameters of a new tree, no species applied)\n"
           "  --seed N           seed of the random source instead of the preset's own\n"
           "                     (integer, -2147483648 to 4294967295; above 2147483647 the\n"
           "                     same 32 bits are used)\n"
           "  --growth-time T    growth steps instead of the preset's own (0 to 10000;\n"
           "                     a fraction makes the last step partial)\n"
           "  --obj FILE         also write the bark and the leaves as a Wavefront OBJ file\n"
           "                     with normals and texture coordinates, and beside it a\n"
           "                     material library (FILE with .mtl for .obj) naming the\n"
           "                     species' bark and leaf textures as textures/NAME.bmp\n"
           "                     (the oak's for default); copy assets/textures beside it\n"
           "  -h, --help         show this text and exit\n"
           "\n"
           "Output fields: preset, seed, requestedGrowthTime, growthTime (the final age),\n"
           "nodeCount, leafCount, levelCount, rootThickness, rootLength, maxDepthLevel\n"
           "(largest weighted distance from the root, the measure maxDepth limits) and\n"
           "digest (SHA-256 over every segment, defined in docs/tree-digest.md), and of the\n"
           "meshes the demo would build: barkVertexCount and barkIndexCount (built totals),\n"
           "barkExpectedVertexCount and barkExpectedIndexCount (the pre-count),\n"
           "barkCountsMatch, levelRangeCount, levelRanges (indexEnd, branchCount,\n"
           "lastLevel) and leafQuadCount.\n"
           "\n"
           "Exit status: 0 on success, 1 when the OBJ cannot be written, 2 on bad arguments.\n";
}
