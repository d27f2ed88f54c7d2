// Archived names through VyFile, as far as the core is concerned: the split
// name reaches the archive, and no password ever reaches the log book.
#include "FeTestSupport.h"

#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class ArchivedNameFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fetest::StartLogBook();
        std::filesystem::remove("secret.vya");
        ASSERT_EQ(VyFE_CreateVYA("secret.vya"), VyResultOk);
    }
    void TearDown() override { fetest::ResetLogBook(); }
};

TEST_F(ArchivedNameFiles, PasswordsNeverReachTheLogBook) {
    VyFile writer;
    ASSERT_EQ(writer.OpenFile("secret.vya\\dir\\obj.txt?topsecret", VyFileModeWrite), VyResultOk);
    ASSERT_EQ(writer.Write("hidden", 6), VyResultOk);
    char password[] = "topsecret";
    ASSERT_EQ(writer.CloseFile(password, VyFormatEncrypted | VyFormatHuffman), VyResultOk);

    VyFile reader;
    ASSERT_EQ(reader.OpenFile("secret.vya\\dir\\obj.txt?topsecret", VyFileModeRead), VyResultOk);
    std::string content(reader.GetSize(), '\0');
    ASSERT_EQ(reader.Read(content.data(), static_cast<int>(content.size())), VyResultOk);
    EXPECT_EQ(content, "hidden");
    EXPECT_EQ(reader.CloseFile(), VyResultOk);

    char existing[] = "secret.vya\\dir\\obj.txt?topsecret";
    EXPECT_TRUE(VyFE_FileExists(existing));
    EXPECT_STREQ(existing, "secret.vya\\dir\\obj.txt?topsecret");
    char missing[] = "secret.vya\\dir\\none.txt?topsecret";
    EXPECT_FALSE(VyFE_FileExists(missing));

    VyFile wrong;
    wrong.OpenFile("secret.vya\\missing.txt?topsecret", VyFileModeRead);
    wrong.CloseFile();

    const std::string book = fetest::ReadLogBook();
    EXPECT_NE(book.find("INFO: Die Datei 'secret.vya\\dir\\obj.txt' wird aus einem Archiv gelesen."),
              std::string::npos);
    EXPECT_EQ(book.find("topsecret"), std::string::npos) << book;
}

// A window onto an archive object owns nothing of it: closing the window
// with a format stores nothing and leaves the object's content alone.
TEST_F(ArchivedNameFiles, AWindowOntoAnObjectClosesWithoutTouchingIt) {
    VyFile writer;
    ASSERT_EQ(writer.OpenFile("secret.vya\\obj.txt", VyFileModeWrite), VyResultOk);
    const std::string stored = std::string(300, 'a') + "0123456789";  // compressible: kept coded
    ASSERT_EQ(writer.Write(stored.data(), static_cast<int>(stored.size())), VyResultOk);
    char noPassword[] = "";
    ASSERT_EQ(writer.CloseFile(noPassword, VyFormatHuffman), VyResultOk);

    VyFile object;
    ASSERT_EQ(object.OpenFile("secret.vya\\obj.txt", VyFileModeRead), VyResultOk);
    ASSERT_TRUE(object.IsMemoryUsed());  // decoded into a block of its own
    VyFile window;
    ASSERT_EQ(window.OpenFile(&object, 2, 4), VyResultOk);
    char password[] = "pw";
    EXPECT_EQ(window.CloseFile(password, VyFormatHuffman), VyResultOk);
    EXPECT_FALSE(window.IsOpen());
    std::string content(stored.size(), '\0');
    ASSERT_EQ(object.Read(content.data(), static_cast<int>(content.size())), VyResultOk);
    EXPECT_EQ(content, stored);
    EXPECT_EQ(object.CloseFile(), VyResultOk);
}

}  // namespace
