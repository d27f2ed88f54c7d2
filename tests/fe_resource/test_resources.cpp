/*
 * Tests VyFile over resources embedded in the executable: opening one by numeric or text id reads
 * it into memory, and one form of CloseFile stores a VyFile's content into an existing resource.
 * Failures go to the log book, which the fixture starts before each test and stops after.
 */
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyResource.h>

#include "tests/fe_core/FeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class Resources : public ::testing::Test {
protected:
    void SetUp() override { fetest::StartLogBook(); }
    void TearDown() override { fetest::StopLogBook(); }
};

TEST_F(Resources, EmbeddedFileReadsBackFromTheExecutable) {
    const std::string expected = fetest::ReadWholeFile(RESOURCE_SOURCE_FILE);
    // A null module and the module of the executable both find resource 101 of type 10, so null
    // stands for the executable here.
    for (HINSTANCE module : {static_cast<HINSTANCE>(nullptr), VyFE_GetExecutableModule()}) {
        VyFile file;
        ASSERT_EQ(file.OpenResource(module, VYFE_RESOURCE_ID(101), VYFE_RESOURCE_ID(10)), VyResultOk);
        // A resource opens with the Resource and Copy flags and its content in memory.
        EXPECT_EQ(file.GetMode(), unsigned(VyFileModeResource | VyFileModeCopy));
        EXPECT_TRUE(file.IsMemoryUsed());
        // The embedded content must match the source file byte for byte.
        ASSERT_EQ(file.GetSize(), expected.size());
        std::string content(expected.size(), '\0');
        ASSERT_EQ(file.Read(content.data(), static_cast<int>(content.size())), VyResultOk);
        EXPECT_EQ(content, expected);
        EXPECT_EQ(file.CloseFile(), VyResultOk);
    }
    // The same resource by its text name, '#' and the number, with the type also given as text.
    char textName[] = "#101";
    char textType[] = "10";
    VyFile byText;
    EXPECT_EQ(byText.OpenResource(nullptr, textName, textType), VyResultOk);
}

TEST_F(Resources, MissingResourcesAndNullArguments) {
    VyFile file;
    // An id without a resource, a null name and a null type each fail with their own log line.
    EXPECT_EQ(file.OpenResource(nullptr, VYFE_RESOURCE_ID(999), VYFE_RESOURCE_ID(10)), VyResultError);
    EXPECT_EQ(file.OpenResource(nullptr, nullptr, VYFE_RESOURCE_ID(10)), VyResultError);
    EXPECT_EQ(file.OpenResource(nullptr, VYFE_RESOURCE_ID(101), nullptr), VyResultError);
    const std::string book = fetest::ReadLogBook();
    EXPECT_NE(book.find("Die angegebene Ressource '999: 10' kann nicht gefunden werden.\t\t\tVyFile.OpenResource"),
              std::string::npos);
    EXPECT_NE(book.find("FEHLER: Der Pointer 'pcResourceName' weist auf Null.\t\t\tVyFile.OpenResource"),
              std::string::npos);
    EXPECT_NE(book.find("FEHLER: Der Pointer 'pcResourceType' weist auf Null.\t\t\tVyFile.OpenResource"),
              std::string::npos);
}

TEST_F(Resources, ClosingIntoAResourceStoresTheContent) {
    char changed[] = "changed";
    VyFile file;
    ASSERT_EQ(file.OpenMemory(changed, 7, false), VyResultOk);
    // Closing with a module, id and type writes the memory content into resource 102 and closes
    // the file.
    EXPECT_EQ(file.CloseFile(VyFE_GetExecutableModule(), VYFE_RESOURCE_ID(102), VYFE_RESOURCE_ID(10)), VyResultOk);
    EXPECT_FALSE(file.IsOpen());
    VyFile reread;
    // Only the first 7 bytes are compared after reading the resource back.
    ASSERT_EQ(reread.OpenResource(nullptr, VYFE_RESOURCE_ID(102), VYFE_RESOURCE_ID(10)), VyResultOk);
    std::string head(7, '\0');
    ASSERT_EQ(reread.Read(head.data(), 7), VyResultOk);
    EXPECT_EQ(head, "changed");

    // Missing resources and content larger than the resource leave the file open.
    std::string large(4096, 'x');
    ASSERT_EQ(file.OpenMemory(large.data(), static_cast<unsigned>(large.size()), false), VyResultOk);
    EXPECT_EQ(file.CloseFile(VyFE_GetExecutableModule(), VYFE_RESOURCE_ID(102), VYFE_RESOURCE_ID(10)), VyResultError);
    EXPECT_EQ(file.CloseFile(VyFE_GetExecutableModule(), VYFE_RESOURCE_ID(7), VYFE_RESOURCE_ID(10)), VyResultError);
    EXPECT_TRUE(file.IsOpen());
    // A null module is rejected too, with its own log line.
    EXPECT_EQ(file.CloseFile(nullptr, VYFE_RESOURCE_ID(102), VYFE_RESOURCE_ID(10)), VyResultError);
    const std::string book = fetest::ReadLogBook();
    EXPECT_NE(book.find("FEHLER: Die angegebene Ressource '7: 10' kann nicht gefunden werden.\t\t\tVyFile.CloseFile"),
              std::string::npos);
    EXPECT_NE(book.find("FEHLER: Das Handle 'hModule' weist auf Null.\t\t\tVyFile.CloseFile"), std::string::npos);
}

}  // namespace
