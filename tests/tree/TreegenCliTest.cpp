/*
 * Runs the arbolith-treegen executable at the path given by ARBOLITH_TREEGEN through a shell pipe.
 * Each test checks the exit code and looks for substrings of the JSON-style summary. The tests
 * cover preset output, command-line overrides, seeds wrapping to 32 bits, bad arguments giving
 * usage with exit code 2, and the help text.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {
struct ToolRun {
    int exitCode;
    std::string out;
};

// Runs arbolith-treegen with the arguments; standard error goes to stdout
// when mergeErrors is set.
ToolRun RunTreegen(const std::string& arguments, bool mergeErrors = false) {
    // The tool path is single-quoted so that spaces in it survive the shell. The arguments are
    // appended unquoted, so the shell splits them into words.
    std::string command = std::string("'") + ARBOLITH_TREEGEN + "' " + arguments;
    // Standard error is either merged into the captured text or thrown away, so out holds standard
    // output alone unless mergeErrors is set.
    command += mergeErrors ? " 2>&1" : " 2>/dev/null";
    ToolRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, exitCode stays -1, so tests expecting 0 or 2 fail instead of passing.
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = pclose(pipe);
    // A process ended by a signal is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(TreegenCli, PrintsTheSummaryOfAPreset) {
    const ToolRun run = RunTreegen("--preset oak");
    ASSERT_EQ(run.exitCode, 0);
    // Fields are matched as substrings. For rootThickness, rootLength and maxDepthLevel only the
    // key is required, not the value.
    for (const char* field :
         {"\"preset\": \"oak\"", "\"seed\": 0", "\"requestedGrowthTime\": 65", "\"growthTime\": 65.0999985",
          "\"nodeCount\": 2061", "\"leafCount\": 6090", "\"levelCount\": 8", "\"rootThickness\": ", "\"rootLength\": ",
          "\"maxDepthLevel\": ", "\"digest\": \"cbc264eb4ed1c672be3e662a77df6ceaa1371bfc3482887c1608a190261f436b\""})
        EXPECT_NE(run.out.find(field), std::string::npos) << field << " missing in\n" << run.out;
}

TEST(TreegenCli, SeedAndGrowthTimeOverrideThePreset) {
    const ToolRun run = RunTreegen("--preset spruce --seed 7 --growth-time=0");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("\"seed\": 7,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"requestedGrowthTime\": 0,"), std::string::npos) << run.out;
    // The requested time of 0 and the grown time are reported separately, and they differ.
    EXPECT_NE(run.out.find("\"growthTime\": 0.100000001,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"nodeCount\": 0,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"leafCount\": 1,"), std::string::npos) << run.out;
}

// A seed above 2^31 - 1 grows the same tree as the negative number with the
// same 32 bits, and the summary shows each seed as it was given.
TEST(TreegenCli, SeedAbove31BitsGrowsItsTwinAndIsShownAsGiven) {
    // Each pair shares the same 32 bits; for example, 4294967295 and -1.
    const char* twins[][2] = {{"4294967295", "-1"}, {"3000000000", "-1294967296"}, {"2147483648", "-2147483648"}};
    for (const auto& [unsignedSeed, signedSeed] : twins) {
        const ToolRun high = RunTreegen(std::string("--preset oak --growth-time 8 --seed ") + unsignedSeed);
        const ToolRun twin = RunTreegen(std::string("--preset oak --growth-time 8 --seed ") + signedSeed);
        ASSERT_EQ(high.exitCode, 0);
        ASSERT_EQ(twin.exitCode, 0);
        EXPECT_NE(high.out.find(std::string("\"seed\": ") + unsignedSeed + ","), std::string::npos) << high.out;
        EXPECT_NE(twin.out.find(std::string("\"seed\": ") + signedSeed + ","), std::string::npos) << twin.out;
        ASSERT_NE(high.out.find("\"digest\""), std::string::npos);
        // Compares everything from the "digest" key to the end of the output, so the seed lines
        // shown earlier may differ.
        EXPECT_EQ(high.out.substr(high.out.find("\"digest\"")), twin.out.substr(twin.out.find("\"digest\"")))
            << unsignedSeed;
    }
}

TEST(TreegenCli, BadArgumentsGiveUsageAndExitTwo) {
    // The cases are: no arguments, a missing preset value, an unknown preset, a missing seed
    // value, trailing junk in the seed, a seed of 2^32, and nan, negative or huge growth times.
    // The last two are an unknown option and a bare word without an option.
    const char* bad[] = {
        "",
        "--preset",
        "--preset maple",
        "--preset oak --seed",
        "--preset oak --seed 12x",
        "--preset oak --seed 4294967296",
        "--preset oak --growth-time nan",
        "--preset oak --growth-time -1",
        "--preset oak --growth-time 1e9",
        "--preset oak --colour green",
        "oak",
    };
    for (const char* arguments : bad) {
        const ToolRun run = RunTreegen(arguments, true);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.out.find("Usage: arbolith-treegen"), std::string::npos) << arguments;
        // No summary may be printed when the arguments are rejected.
        EXPECT_EQ(run.out.find("\"digest\""), std::string::npos) << arguments;
    }
}

TEST(TreegenCli, HelpExplainsEveryOption) {
    const ToolRun run = RunTreegen("--help");
    EXPECT_EQ(run.exitCode, 0);
    // The help text must also name the digest document path.
    for (const char* option : {"--preset", "--seed", "--growth-time", "--help", "docs/tree-digest.md"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}
}  // namespace
