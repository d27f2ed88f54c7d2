/*
 * Checks the path text functions of the file engine: normalising separators and blanks, splitting
 * a name into directory, name and extension, splitting an archived name into archive, object and
 * password, existence and size queries, directory creation and whole-file writes. Library paths
 * use backslashes, and CurrentDirectoryAsLibraryPath gives the working directory in that form so
 * absolute cases can be built. The ArchivedNames fixture places a plain file named like an archive
 * beside a regular file, and DirectoryFunctions starts the log book so error entries can be read
 * back.
 */
#include "FeTestSupport.h"

#include <VyFileEngine/VyFileUtils.h>

#include "fileengine/util/VyLogSafeName.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// VyFE_ValidePathSyntax takes a writable buffer, so the text is copied along with its terminator,
// and the result becomes a string before the buffer goes away.
std::string Normalized(std::string path) {
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    return VyFE_ValidePathSyntax(buffer.data());
}

TEST(PathSyntax, NormalisesSeparatorsAndBlanks) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Blanks are trimmed at both ends; a backslash run becomes one backslash, while each slash
    // turns into one backslash on its own. A leading run shrinks to one backslash when it starts
    // the text, keeping the path absolute, and is dropped when blanks precede it.
    const Case cases[] = {
        {"  \\\\data//x\\\\y.txt  ", "data\\\\x\\y.txt"},  // two slashes stay two, a backslash run becomes one
        {" \\ \\a\\b", "a\\b"},                            // mixed leading run
        {"a\\\\\\b\\", "a\\b\\"},
        {"/usr/share/x", "\\usr\\share\\x"},  // a leading separator keeps the absolute path
        {"//usr//x", "\\usr\\\\x"},
        {"x/\\y", "x\\\\y"},             // a converted slash does not join the next backslash
        {"x\\/y", "x\\\\y"},             // nor a backslash the slash after it
        {"x\\\\//\\\\y", "x\\\\\\\\y"},  // run, slash, slash, run: four separators
        {"\\\\usr\\x", "\\usr\\x"},      // normalising twice changes nothing
        {" \\usr", "usr"},
        {"   ", ""},
        {"", ""},
        {"a b  ", "a b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Normalized(c.in), c.out) << "input '" << c.in << "'";
}

TEST(PathText, SplitsDirectoryNameAndExtension) {
    // VyFE_RemoveDir returns the name after its directory part, or the whole text when there is
    // none.
    EXPECT_STREQ(VyFE_RemoveDir("textures\\bark.bmp"), "bark.bmp");
    EXPECT_STREQ(VyFE_RemoveDir("bark.bmp"), "bark.bmp");
    char withDir[] = "textures\\bark.bmp";
    // VyFE_RemoveName cuts the buffer in place after the directory part and returns it; without a
    // backslash, or for an empty name, it returns null and leaves the text as it was.
    EXPECT_STREQ(VyFE_RemoveName(withDir), "textures\\");
    char withoutDir[] = "bark.bmp";
    EXPECT_EQ(VyFE_RemoveName(withoutDir), nullptr);
    EXPECT_STREQ(withoutDir, "bark.bmp");
    char empty[] = "";
    EXPECT_EQ(VyFE_RemoveName(empty), nullptr);
    EXPECT_STREQ(VyFE_GetFileNameExtension("textures\\bark.bmp"), "bmp");
    EXPECT_STREQ(VyFE_GetFileNameExtension("readme"), "readme");
    // The extension starts after the first point even when a backslash follows it, and a name with
    // no point comes back whole.
    EXPECT_STREQ(VyFE_GetFileNameExtension("a.b\\c"), "b\\c");
    char text[] = "a\\b\\c";
    EXPECT_EQ(VyFE_CountOfChar(text, '\\'), 2u);
}

TEST(PathText, ArchivedNameQuickTest) {
    // The quick test needs a point that is followed, somewhere later, by a backslash.
    EXPECT_TRUE(VyFE_FileIsArchived("data\\pack.vya\\a.txt"));
    EXPECT_FALSE(VyFE_FileIsArchived("data\\pack"));      // no point
    EXPECT_FALSE(VyFE_FileIsArchived("data\\pack.vya"));  // no backslash after the point
}

class ArchivedNames : public ::testing::Test {
protected:
    void SetUp() override {
        fetest::ResetLogBook();
        fs::create_directories("data");
        fetest::WriteWholeFile("data/pack.vya", "archive");
        fetest::WriteWholeFile("data/tree.txt", "tree");
    }
};

TEST_F(ArchivedNames, SplitsArchiveObjectAndPassword) {
    struct Case {
        std::string name, archive, object, password;
        bool hasObject, hasPassword;
    };
    const std::string cwd = fetest::CurrentDirectoryAsLibraryPath();
    // The name is cut in place to the archive file data\pack.vya. The object follows the archive's
    // backslash and the password follows the last '?', even when that '?' comes before a
    // backslash; names with no archive file in them stay whole, with no object.
    const Case cases[] = {
        {"data\\pack.vya\\a\\b.txt?secret", "data\\pack.vya", "a\\b.txt", "secret", true, true},
        {cwd + "\\data\\pack.vya\\a\\b.txt?secret", cwd + "\\data\\pack.vya", "a\\b.txt", "secret", true, true},
        {"data\\pack.vya\\a.txt", "data\\pack.vya", "a.txt", "", true, false},
        {"data\\pack.vya\\a.txt?pa\\ss?word", "data\\pack.vya", "a.txt?pa\\ss", "word", true, true},  // last '?'
        {"data\\pack.vya\\x.txt?pass\\word", "data\\pack.vya", "x.txt", "pass\\word", true, true},
        {"data\\tree.txt", "data\\tree.txt", "", "", false, false},              // a plain file: unchanged
        {"data\\missing\\x.txt", "data\\missing\\x.txt", "", "", false, false},  // directories never count
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.name.begin(), c.name.end());
        buffer.push_back('\0');
        // object starts as a non-null value that is never read, so a null after the call shows the
        // function wrote it; password starts null, so the function looks for the '?' itself.
        char* object = reinterpret_cast<char*>(1);
        char* password = nullptr;
        ASSERT_EQ(VyFE_ExtractFilesetthings(buffer.data(), &object, &password), VyResultOk) << c.name;
        EXPECT_EQ(std::string(buffer.data()), c.archive) << c.name;
        EXPECT_EQ(object != nullptr, c.hasObject) << c.name;
        if (object != nullptr) {
            EXPECT_EQ(std::string(object), c.object) << c.name;
        }
        EXPECT_EQ(password != nullptr, c.hasPassword) << c.name;
        if (password != nullptr) {
            EXPECT_EQ(std::string(password), c.password) << c.name;
        }
    }
}

TEST_F(ArchivedNames, APasswordPointerIntoTheNameCutsThere) {
    char name[] = "data\\pack.vya\\a?b.txt?pw";
    char* object = nullptr;
    // A non-null password pointer is taken as the caller's cut. Offset 15 is the first '?', so the
    // object ends at "a" and the password is the rest, "b.txt?pw", second '?' included.
    char* password = name + 15;  // the first '?', chosen by the caller
    ASSERT_EQ(VyFE_ExtractFilesetthings(name, &object, &password), VyResultOk);
    EXPECT_STREQ(password, "b.txt?pw");
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object, "a");
    EXPECT_STREQ(name, "data\\pack.vya");
}

TEST_F(ArchivedNames, NullNameIsAnError) {
    fetest::StartLogBook();
    EXPECT_EQ(VyFE_ExtractFilesetthings(nullptr, nullptr, nullptr), VyResultError);
    EXPECT_NE(fetest::ReadLogBook().find("FEHLER: Der Pointer pcFileName zeigt auf Null.\n"), std::string::npos);
}

TEST_F(ArchivedNames, FileExistsLeavesTheNameUnchanged) {
    struct Case {
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        {"data\\tree.txt", true},
        {"data", true},  // directories count
        {"data\\nothing.txt", false},
        {"data\\pack.vya\\obj.txt?secret", false},  // archived names need an archive that holds them
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        // The buffer must keep its text after the call.
        EXPECT_EQ(VyFE_FileExists(buffer.data()), c.exists) << c.name;
        EXPECT_EQ(std::string(buffer.data()), name);
    }
    fetest::StartLogBook();
    // A null name is logged and reported as missing.
    EXPECT_FALSE(VyFE_FileExists(nullptr));
    EXPECT_NE(
        fetest::ReadLogBook().find("FEHLER: Der Pionter pcFilenname zeigt auf Null.\t\t\tVyFileUtils.VyFileExists"),
        std::string::npos);
}

TEST_F(ArchivedNames, FileSizeByNameAndByStream) {
    char tree[] = "data\\tree.txt";
    char missing[] = "data\\missing.txt";
    char directory[] = "data";
    EXPECT_EQ(VyFE_GetFileSize(tree), 4u);
    EXPECT_EQ(VyFE_GetFileSize(missing), 0u);
    EXPECT_EQ(VyFE_GetFileSize(directory), 0u);
    // The stream is moved to offset 2 first; the query by stream must report the full size and
    // leave the position at 2.
    VyFileHandle stream = VyPlatform::OpenStream(tree, VyPlatform::OpenMode::Read);
    ASSERT_NE(stream, nullptr);
    VyPlatform::SeekStream(stream, 2);
    EXPECT_EQ(VyFE_GetFileSize(stream), 4u);
    EXPECT_EQ(VyPlatform::TellStream(stream), 2u);  // position kept
    VyPlatform::CloseStream(stream);
}

class DirectoryFunctions : public ::testing::Test {
protected:
    void SetUp() override { fetest::StartLogBook(); }
    void TearDown() override { fetest::ResetLogBook(); }
};

TEST_F(DirectoryFunctions, RelativePathsResolveAgainstTheExecutable) {
#if defined(_WIN32)
    GTEST_SKIP() << "finds the executable through /proc/self/exe";
#endif
    const fs::path executableDir = fs::read_symlink("/proc/self/exe").parent_path();
    // The process id keeps this directory apart from those of other test processes that share the
    // executable's directory.
    const std::string name = "fe_core_probe_dir_" + std::to_string(::getpid());
    fs::remove_all(executableDir / name);
    // A relative library path resolves against the executable's directory rather than the working
    // directory, and is created only when the second argument is true.
    std::string relative = name + "\\inner";
    std::vector<char> buffer(relative.begin(), relative.end());
    buffer.push_back('\0');
    EXPECT_FALSE(VyFE_DirExists(buffer.data(), false));
    EXPECT_FALSE(fs::exists(executableDir / name));  // never created without create
    EXPECT_TRUE(VyFE_DirExists(buffer.data(), true));
    EXPECT_TRUE(fs::is_directory(executableDir / name / "inner"));
    EXPECT_FALSE(fs::exists(fs::current_path() / name));  // not the working directory
    EXPECT_TRUE(VyFE_DirExists(buffer.data(), false));
    fs::remove_all(executableDir / name);
}

TEST_F(DirectoryFunctions, AbsolutePathsAndFailures) {
#if defined(_WIN32)
    GTEST_SKIP() << "drive letters make paths absolute on Windows; the cases are POSIX paths";
#endif
    fetest::WriteWholeFile("plain.txt", "x");
    const std::string cwd = fetest::CurrentDirectoryAsLibraryPath();
    std::string nested = cwd + "\\made\\deeper";
    std::string file = cwd + "\\plain.txt";
    std::string underFile = cwd + "\\plain.txt\\sub";
    // 300 characters in a single path element make the name too long to create.
    std::string tooLong = cwd + "\\" + std::string(300, 'n');
    // On POSIX a drive letter does not make a path absolute, so this one is refused as relative.
    std::string driveRelative = "Q:\\nowhere";
    EXPECT_TRUE(VyFE_DirExists(nested.data(), true));
    EXPECT_TRUE(fs::is_directory("made/deeper"));
    EXPECT_FALSE(VyFE_DirExists(file.data(), false));  // a regular file is no directory
    EXPECT_FALSE(VyFE_DirExists(file.data(), true));   // and does not become one
    EXPECT_FALSE(VyFE_DirExists(underFile.data(), true));
    EXPECT_FALSE(VyFE_DirExists(tooLong.data(), true));
    EXPECT_FALSE(VyFE_DirExists(driveRelative.data(), true));
    char empty[] = "";
    EXPECT_FALSE(VyFE_DirExists(empty, true));
    EXPECT_FALSE(VyFE_DirExists(nullptr, true));
    const std::string book = fetest::ReadLogBook();
    EXPECT_NE(book.find("FEHLER: Der angegebene Pfad '" + underFile +
                        "' ist falsch und konnte nicht erstellt werden.\t\t\tVyFileUtils.VyDirExists"),
              std::string::npos);
    // Only the end of this entry is searched, so the expectation need not rebuild the long path.
    EXPECT_NE(book.find("' ist zu lang und konnte nicht erstellt werden.\t\t\tVyFileUtils.VyDirExists"),
              std::string::npos);
    EXPECT_NE(book.find("FEHLER: Der angegebene Pfad muss absolut sein. 'Q:\\nowhere' ist relativ und konnte "
                        "nicht erstellt werden.\t\t\tVyFileUtils.VyDirExists"),
              std::string::npos);
    fs::remove_all("made");
}

TEST_F(DirectoryFunctions, WriteFileChecksAndWrites) {
    char target[] = "whole.bin";
    char data[] = "0123456789";
    char blocked[] = "no_such_dir\\x.bin";
    fs::remove("whole.bin");
    // A null name, a null data pointer, a zero count and a file that cannot be opened each fail
    // with a log entry and create nothing.
    EXPECT_EQ(VyFE_WriteFile(nullptr, data, 10), VyResultError);
    EXPECT_EQ(VyFE_WriteFile(target, nullptr, 10), VyResultError);
    EXPECT_EQ(VyFE_WriteFile(target, data, 0), VyResultError);
    EXPECT_EQ(VyFE_WriteFile(blocked, data, 10), VyResultError);
    EXPECT_FALSE(fs::exists("whole.bin"));
    EXPECT_EQ(VyFE_WriteFile(target, data, 10), VyResultOk);
    EXPECT_EQ(fetest::ReadWholeFile("whole.bin"), "0123456789");
    EXPECT_EQ(VyFE_WriteFile(target, data, 3), VyResultOk);  // truncates
    EXPECT_EQ(fetest::ReadWholeFile("whole.bin"), "012");
    const std::string book = fetest::ReadLogBook();
    for (const char* message :
         {"FEHLER: Es wurde kein Name für die Zieldatei angegeben.\t\t\tVyFile.VyWriteFile",
          "FEHLER: Der Pointer 'pData' zeigt auf Null.\t\t\tVyFile.VyWriteFile",
          "FEHLER: Die Anzahl zu schreibender Bytes '0' ist ungültig.\t\t\tVyFile.VyWriteFile",
          "FEHLER: Die Datei 'no_such_dir\\x.bin' kann nicht geöffnet werden.\t\t\tVyFile.VyWriteFile"})
        EXPECT_NE(book.find(message), std::string::npos) << message;
}

TEST(LogSafeNames, PasswordsAreCutFromShownNames) {
    // VyLogSafeName drops everything from the last '?', so a password never shows in a log; names
    // without '?' pass through unchanged and null gives "(null)".
    EXPECT_STREQ(VyLogSafeName("pack.vya\\a.txt?secret").c_str(), "pack.vya\\a.txt");
    EXPECT_STREQ(VyLogSafeName("pack.vya\\a.txt?se\\cr?et").c_str(), "pack.vya\\a.txt?se\\cr");
    EXPECT_STREQ(VyLogSafeName("plain.txt").c_str(), "plain.txt");
    EXPECT_STREQ(VyLogSafeName(nullptr).c_str(), "(null)");
}

}  // namespace
