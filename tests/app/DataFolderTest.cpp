// Where the demo looks for its textures: the working directory when it has a
// textures folder, else ARBOLITH_DATA, else share/arbolith beside bin/.
#include "app/DataFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace {

struct Case {
    const char* name;
    std::set<std::string> folders;  // paths that exist as folders
    const char* variable;
    std::string programFolder;
    std::string expected;  // empty: stay in the working directory
};

// Names the case in test listings (instead of its bytes).
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ChooseDataFolderTest : public testing::TestWithParam<Case> {};

TEST_P(ChooseDataFolderTest, PicksTheFirstFolderThatApplies) {
    const Case& c = GetParam();
    const DataFolderFacts facts{[&](const std::string& path) { return c.folders.count(path) != 0; }, c.variable,
                                c.programFolder};
    EXPECT_EQ(ChooseDataFolder(facts), c.expected);
}

const std::string kInstalled = "/opt/tree/bin/../share/arbolith";

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseDataFolderTest,
    testing::Values(
        Case{"WorkingDirectoryWithTexturesWins", {"textures", "/data", kInstalled}, "/data", "/opt/tree/bin", ""},
        Case{"VariableBeforeInstalledFolder", {"/data", kInstalled}, "/data", "/opt/tree/bin", "/data"},
        Case{"RelativeVariableIsKept", {"../elsewhere"}, "../elsewhere", "/opt/tree/bin", "../elsewhere"},
        // A variable naming no folder is still the user's choice: the
        // textures are reported missing rather than taken from elsewhere.
        Case{"VariableNamingNoFolder", {kInstalled}, "/missing", "/opt/tree/bin", ""},
        Case{"EmptyVariableCountsAsUnset", {kInstalled}, "", "/opt/tree/bin", kInstalled},
        Case{"InstalledFolderBesideBin", {kInstalled}, nullptr, "/opt/tree/bin", kInstalled},
        Case{"NoFolderAnywhere", {}, nullptr, "/opt/tree/bin", ""},
        Case{"UnknownProgramFolder", {"/share/arbolith"}, nullptr, "", ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
