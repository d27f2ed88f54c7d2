/*
 * Parses the treegen command line into TreegenOptions and holds its usage text.
 * ParseTreegenOptions walks the arguments once. It takes each option's value after '=' or from the
 * next argument, checks it with the matching parser and records it. Once every argument is read,
 * it checks which options may go together. The first problem ends parsing with a one-line reason,
 * and a repeated option overwrites the earlier value.
 */
#include "tools/treegen/TreegenOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
bool ParseSeed(const char* text, std::int64_t& seedAsGiven, std::int32_t& seed) {
    // strtoll reads an empty string as 0 with end at the terminator, so empty text has to be
    // refused here.
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // errno catches values outside long long, and *end catches trailing characters. The bounds
    // accept both signed 32-bit seeds and unsigned ones up to 4294967295.
    if (errno != 0 || *end != '\0' || value < -2147483648LL || value > 4294967295LL) return false;
    // Seeds above 2^31 - 1 are the same 32 bits read as unsigned.
    seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    seedAsGiven = value;
    return true;
}

bool ParseGrowthTime(const char* text, float& growthTime) {
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof accepts "inf" and "nan", so isfinite refuses them; "-0.5" fails the lower bound and
    // "10001" the upper.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0f || value > kTreegenMaxGrowthTime)
        return false;
    growthTime = value;
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    // There must be digits on both sides of the first 'x': "x5" and "12x" fail here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    // Every other character must be a digit, so a second 'x', as in "1x2x3", or a sign fails.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    // At most five digits per side keeps atoi within int. The range check below then allows 1 to
    // kTreegenMaxRenderSide: "512x512" gives 512 by 512, while "0x5" fails.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    width = std::atoi(text.substr(0, x).c_str());
    height = std::atoi(text.substr(x + 1).c_str());
    return width >= 1 && height >= 1 && width <= kTreegenMaxRenderSide && height <= kTreegenMaxRenderSide;
}

bool ParsePreset(const std::string& name, TreegenOptions& options) {
    options.presetName = name;
    // "all" and "default" both leave usePreset false, and options.preset keeps its earlier value.
    options.allPresets = name == "all";
    if (name == "default" || name == "all") {
        options.usePreset = false;
        return true;
    }
    options.usePreset = true;
    // Any other name must be found by FindTreePreset, whose result is returned.
    return FindTreePreset(name.c_str(), options.preset);
}

// Splits "--name=value" or takes the value from the next argument.
bool TakeValue(int argc, char** argv, int& index, const std::string& argument, std::string& value) {
    // "--seed=5" gives "5"; "--obj=" gives an empty value, which that option's own check refuses
    // later.
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
        return true;
    }
    // Without '=', the next argument is the value, and index moves past it so the loop does not
    // read it as an option.
    if (index + 1 >= argc) return false;
    value = argv[++index];
    return true;
}
}  // namespace

bool ParseTreegenOptions(int argc, char** argv, TreegenOptions& options, std::string& error) {
    bool hasPreset = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::string name = argument.substr(0, argument.find('='));
        // Help is matched against the whole argument, so "--help=x" counts as unknown. Arguments
        // before help are parsed first and can fail before it is seen.
        if (argument == "--help" || argument == "-h") {
            options.showHelp = true;
            return true;
        }
        std::string value;
        // Every known option takes a value; anything else, including a bare positional argument,
        // is an error.
        if (name == "--preset" || name == "--seed" || name == "--growth-time" || name == "--obj" || name == "--glb" ||
            name == "--png" || name == "--size" || name == "--view" || name == "--textures-dir") {
            if (!TakeValue(argc, argv, i, argument, value)) {
                error = "option " + name + " needs a value";
                return false;
            }
        } else {
            error = "unknown argument '" + argument + "'";
            return false;
        }

        if (name == "--preset") {
            if (!ParsePreset(value, options)) {
                error = "unknown preset '" + value + "'";
                return false;
            }
            hasPreset = true;
        } else if (name == "--obj") {
            if (value.empty()) {
                error = "option --obj needs a file name";
                return false;
            }
            options.objPath = value;
        } else if (name == "--glb" || name == "--png" || name == "--textures-dir") {
            if (value.empty()) {
                error = "option " + name + (name == "--textures-dir" ? " needs a folder" : " needs a file name");
                return false;
            }
            (name == "--glb" ? options.glbPath : name == "--png" ? options.pngPath : options.texturesDir) = value;
        } else if (name == "--size") {
            if (!ParseSize(value, options.renderWidth, options.renderHeight)) {
                // The 8192 in this message repeats kTreegenMaxRenderSide, which ParseSize checks.
                error = "size must be WIDTHxHEIGHT, each from 1 to 8192, got '" + value + "'";
                return false;
            }
        } else if (name == "--view") {
            // Only these four view names are accepted, and the name is stored as typed.
            if (value != "front" && value != "side" && value != "top" && value != "demo") {
                error = "view must be front, side, top or demo, got '" + value + "'";
                return false;
            }
            options.view = value;
        } else if (name == "--seed") {
            if (!ParseSeed(value.c_str(), options.seedAsGiven, options.seed)) {
                error = "seed must be an integer from -2147483648 to 4294967295, got '" + value + "'";
                return false;
            }
            options.hasSeed = true;
        } else {
            // By elimination, this branch handles --growth-time; the 10000 in its message repeats
            // kTreegenMaxGrowthTime.
            if (!ParseGrowthTime(value.c_str(), options.growthTime)) {
                error = "growth time must be a number from 0 to 10000, got '" + value + "'";
                return false;
            }
            options.hasGrowthTime = true;
        }
    }
    // These checks run after all arguments are read, so they see the final values whatever the
    // order.
    if (!hasPreset) {
        error = "--preset is required";
        return false;
    }
    // "all" requires a --png picture and refuses --obj and --glb.
    if (options.allPresets && (options.pngPath.empty() || !options.objPath.empty() || !options.glbPath.empty())) {
        error = "--preset all renders the four species into one picture: it needs --png and takes no --obj or --glb";
        return false;
    }
    if (!options.texturesDir.empty() && options.objPath.empty()) {
        error = "--textures-dir goes with --obj";
        return false;
    }
    return true;
}

// The same text is printed on standard output for --help and on standard error after a parse
// error.
const char* TreegenUsage() {
    return "Usage: arbolith-treegen --preset oak|birch|beech|spruce|default [--seed N] [--growth-time T]\n"
           "                        [--obj FILE [--textures-dir DIR]] [--glb FILE]\n"
           "                        [--png FILE [--size WxH] [--view front|side|top|demo]]\n"
           "\n"
           "Grows one tree exactly as the demo does, without a window, and prints a JSON\n"
           "summary on standard output.\n"
           "\n"
           "Options:\n"
           "  --preset NAME      species parameters: oak, birch, beech, spruce, or default\n"
           "                     (the parameters of a new tree, no species applied); with\n"
           "                     --png also all: the four species side by side in one\n"
           "                     picture, each in a quarter of its width (the summary is\n"
           "                     then a JSON array of the four)\n"
           "  --seed N           seed of the random source instead of the preset's own\n"
           "                     (integer, -2147483648 to 4294967295; above 2147483647 the\n"
           "                     same 32 bits are used)\n"
           "  --growth-time T    growth steps instead of the preset's own (0 to 10000;\n"
           "                     a fraction makes the last step partial)\n"
           "  --obj FILE         also write the bark and the leaves as a Wavefront OBJ file\n"
           "                     with normals and texture coordinates, beside it a material\n"
           "                     library (FILE with .mtl for .obj) and the species' bark\n"
           "                     and leaf textures as PNG (the oak's for default; the\n"
           "                     leaf texture keeps its alpha, the cut-out)\n"
           "  --textures-dir DIR with --obj: write the PNG textures into DIR instead; the\n"
           "                     material library names them by relative path\n"
           "  --glb FILE         also write the tree as one self-contained glTF 2.0 binary:\n"
           "                     bark and leaf meshes, materials, textures embedded as PNG\n"
           "  --png FILE         render the tree without a window into a PNG picture, with\n"
           "                     the demo's shaders and textures, framed to show the whole\n"
           "                     tree; needs an EGL library with OpenGL 3.3 (Mesa's\n"
           "                     software renderer will do), loaded only for this option\n"
           "  --size WxH         size of the --png picture in pixels (default 512x512);\n"
           "                     leaves seen small fade as in the demo (their alpha test\n"
           "                     reads small mipmaps), so keep a tree a few hundred pixels\n"
           "  --view NAME        where the --png camera looks from: front (default, from\n"
           "                     +z), side (from +x), top (from +y) or demo (as the demo's\n"
           "                     camera starts: from -z and 45 degrees above)\n"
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
           "Units and axes: one unit of the tree is one metre (the demo's world unit; the\n"
           "preset trees stand about 9 to 11 units tall); +y is up and the tree stands on\n"
           "y = 0 around the origin. The OBJ and the glTF file keep these coordinates, as\n"
           "glTF (Y-up, metres) and most OBJ readers expect.\n"
           "\n"
           "Exit status: 0 on success, 1 when a file cannot be written or the picture\n"
           "cannot be rendered, 2 on bad arguments.\n";
}
