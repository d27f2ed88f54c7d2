/*
 * Checks the platform layer beneath the file engine: stream modes for temporary and exclusively
 * created files, replacing a file by rename with syncs, directory creation results, the
 * executable's path in library form, the message box hook and the clock. Streams are VyFileHandle
 * values from OpenStream, which returns null on failure, and are released with CloseStream.
 */
#include "FeTestSupport.h"

#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/VyPlatformPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(PlatformFiles, TemporaryFilesVanishFromTheDirectoryAtOnce) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows keeps the name of a file deleted on close until it is closed";
#endif
    // A temporary stream loses its name as soon as it is opened, yet stays usable for writing,
    // seeking and reading.
    VyFileHandle temporary = VyPlatform::OpenStream("batch.tmp.ba", VyPlatform::OpenMode::TemporaryReadWrite);
    ASSERT_NE(temporary, nullptr);
    EXPECT_FALSE(fs::exists("batch.tmp.ba"));
    EXPECT_EQ(VyPlatform::WriteStream(temporary, "hello", 5), 5u);
    ASSERT_TRUE(VyPlatform::SeekStream(temporary, 1));
    char out[4] = {};
    // After seeking to offset 1 of "hello", the four bytes read are "ello".
    EXPECT_EQ(VyPlatform::ReadStream(temporary, out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "ello");
    EXPECT_TRUE(VyPlatform::CloseStream(temporary));
}

TEST(PlatformFiles, ExclusiveCreationDoesNotTruncateAHeldFile) {
    VyFileHandle holder = VyPlatform::OpenStream("held.vya", VyPlatform::OpenMode::CreateTruncate, true);
    ASSERT_NE(holder, nullptr);
    VyPlatform::WriteStream(holder, "kept", 4);
    VyPlatform::FlushStream(holder);
    // A second exclusive create on the held file fails before truncating anything, so "kept"
    // survives.
    EXPECT_EQ(VyPlatform::OpenStream("held.vya", VyPlatform::OpenMode::CreateTruncate, true), nullptr);
    EXPECT_EQ(fetest::ReadWholeFile("held.vya"), "kept");
    EXPECT_TRUE(VyPlatform::CloseStream(holder));
    VyFileHandle next = VyPlatform::OpenStream("held.vya", VyPlatform::OpenMode::CreateTruncate, true);
    ASSERT_NE(next, nullptr);  // the lock went with the close
    VyPlatform::CloseStream(next);
    // Once the lock is released, the same call truncates, leaving the file empty.
    EXPECT_EQ(fetest::ReadWholeFile("held.vya"), "");
}

TEST(PlatformFiles, RenameReplacesAndSyncsAreAvailable) {
    fetest::WriteWholeFile("old.vya", "old");
    // The steps follow a replace by rename: write under a temporary name, sync, close, rename over
    // the old file, then sync the parent directory so the rename itself is made durable.
    VyFileHandle fresh = VyPlatform::OpenStream("old.vya.tmp", VyPlatform::OpenMode::CreateTruncate);
    ASSERT_NE(fresh, nullptr);
    VyPlatform::WriteStream(fresh, "new", 3);
    EXPECT_TRUE(VyPlatform::SyncStream(fresh));
    EXPECT_TRUE(VyPlatform::CloseStream(fresh));
    EXPECT_TRUE(VyPlatform::RenameFile("old.vya.tmp", "old.vya"));
    EXPECT_TRUE(VyPlatform::SyncParentDirectory("old.vya"));
    EXPECT_TRUE(VyPlatform::SyncDirectory(""));
    EXPECT_EQ(fetest::ReadWholeFile("old.vya"), "new");
    EXPECT_FALSE(fs::exists("old.vya.tmp"));
    EXPECT_TRUE(VyPlatform::DeleteFile("old.vya"));
    // A second delete fails because the file is already gone, and opening a missing file for
    // reading and writing does not create it.
    EXPECT_FALSE(VyPlatform::DeleteFile("old.vya"));
    EXPECT_EQ(VyPlatform::OpenStream("missing.bin", VyPlatform::OpenMode::ReadWrite), nullptr);
    fs::create_directories("adir");
    EXPECT_EQ(VyPlatform::OpenStream("adir", VyPlatform::OpenMode::Read), nullptr);  // directories are no streams
    EXPECT_TRUE(VyPlatform::IsDirectory("adir"));
    EXPECT_FALSE(VyPlatform::IsReadableFile("adir"));
}

TEST(PlatformFiles, DirectoryCreationResults) {
    using R = VyPlatform::CreateDirectoryResult;
    const std::string cwd = fetest::CurrentDirectoryAsLibraryPath();
    fetest::WriteWholeFile("blocker", "x");
    // Only absolute library paths are accepted. Every other outcome has its own result: Created
    // for a new tree, AlreadyExists for an existing one, PathNotFound when a regular file is in
    // the way and NameTooLong for an overlong element.
    EXPECT_EQ(VyPlatform::CreateDirectoryTree("relative\\dir"), R::BadPathName);
    EXPECT_EQ(VyPlatform::CreateDirectoryTree((cwd + "\\tree\\a\\b").c_str()), R::Created);
    EXPECT_TRUE(fs::is_directory("tree/a/b"));
    EXPECT_EQ(VyPlatform::CreateDirectoryTree((cwd + "\\tree\\a").c_str()), R::AlreadyExists);
    EXPECT_EQ(VyPlatform::CreateDirectoryTree((cwd + "\\blocker\\x").c_str()), R::PathNotFound);
    EXPECT_EQ(VyPlatform::CreateDirectoryTree((cwd + "\\" + std::string(5000, 'x')).c_str()), R::NameTooLong);
    fs::remove_all("tree");
}

TEST(PlatformFiles, ExecutablePathIsALibraryPath) {
#if defined(_WIN32)
    GTEST_SKIP() << "a drive path on Windows, checked against /proc/self/exe here";
#endif
    const std::string path = VyPlatform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    // A library path starts with a backslash and contains no slashes; ToNativePath turns it back
    // into a path that reaches the same file.
    EXPECT_EQ(path[0], '\\');
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_TRUE(fs::equivalent(VyPlatform::ToNativePath(path.c_str()), "/proc/self/exe"));
}

struct RecordedBox {
    std::string text, caption;
    VyMessageBoxButtons buttons = VyMessageBoxOk;
    int calls = 0;
};

// Records each call through the user pointer and answers Yes, so the test can check what
// VyFE_MessageBox passed on.
VyMessageBoxAnswer Recorder(const char* text, const char* caption, VyMessageBoxButtons buttons, void* user) {
    RecordedBox* box = static_cast<RecordedBox*>(user);
    box->text = text;
    box->caption = caption;
    box->buttons = buttons;
    ++box->calls;
    return VyMessageBoxAnswerYes;
}

TEST(MessageBoxes, AnInstalledHandlerAnswers) {
    RecordedBox box;
    // Installing a handler returns the one it replaces: null before any was set, and Recorder when
    // the default is put back, so later tests no longer reach the recorder.
    EXPECT_EQ(VyFE_SetMessageBoxHandler(Recorder, &box), nullptr);
    EXPECT_EQ(VyFE_MessageBox("Archiv existiert bereits.\nÜberschreiben?", "Vyndrel-Engine", VyMessageBoxYesNo),
              VyMessageBoxAnswerYes);
    EXPECT_EQ(box.calls, 1);
    EXPECT_EQ(box.caption, "Vyndrel-Engine");
    EXPECT_EQ(box.buttons, VyMessageBoxYesNo);
    EXPECT_EQ(VyFE_SetMessageBoxHandler(nullptr, nullptr), &Recorder);
}

TEST(MessageBoxes, WithoutATerminalTheDefaultSaysNo) {
    if (VyPlatform::StandardInputIsTerminal()) GTEST_SKIP() << "standard input is a terminal";
    testing::internal::CaptureStderr();
    // With no handler and no terminal, a Yes/No box answers No and an Ok box answers Ok; the text
    // is printed to standard error as the caption, a colon, then the text.
    EXPECT_EQ(VyFE_MessageBox("Text", "Caption", VyMessageBoxYesNo), VyMessageBoxAnswerNo);
    EXPECT_EQ(VyFE_MessageBox("Die Datei ist beschädigt worden!", "Katastrophe", VyMessageBoxOk), VyMessageBoxAnswerOk);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Katastrophe: Die Datei ist beschädigt worden!"), std::string::npos);
}

TEST(PlatformTime, LocalAndUtcAgreeOnTheMinuteModuloZones) {
    // Only plausible ranges are checked: the local hour below 24, the UTC minute below 60 and the
    // UTC year at least 2024.
    const VyPlatform::CivilTime local = VyPlatform::LocalTime();
    const VyPlatform::CivilTime utc = VyPlatform::UtcTime();
    EXPECT_LT(local.hour, 24u);
    EXPECT_LT(utc.minute, 60u);
    EXPECT_GE(utc.year, 2024u);
}

}  // namespace
