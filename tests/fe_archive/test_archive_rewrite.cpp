// Rewriting, batch saving and closing.
#include "ArchiveRewriteTest.h"

using namespace archivetest;
using namespace vyfe::archive;

namespace {

TEST_F(ArchiveRewriteTest, OneObjectInANewArchiveLandsBehindItsName) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("one.vya").c_str()), VyResultOk);
    const Bytes content = TextBytes("payload");
    ASSERT_EQ(archive.WriteFile("obj.bin", nullptr, content.data(), 7, 0), VyResultOk);
    archive.Close();

    const Bytes bytes = ReadBytes(Native("one.vya"));
    // Worked example: 14 header + 58 row + 7 name + 7 data = 86 bytes.
    ASSERT_EQ(bytes.size(), 14u + 58 + 7 + 7);
    EXPECT_EQ(ReadU32(bytes.data() + 6), 58u);  // the placeholder is gone
    EXPECT_EQ(ReadU32(bytes.data() + 10), 1u);
    // Bytes 14 to 17 are the row's name length, and byte 26 of the row holds the data offset.
    EXPECT_EQ(ReadU32(bytes.data() + 14), 7u);                 // name length
    // The data starts at 79, right after the name at 72 to 78.
    EXPECT_EQ(ReadU32(bytes.data() + 14 + 26), 14u + 58 + 7);  // offset
    EXPECT_EQ(std::string(bytes.begin() + 72, bytes.begin() + 79), "obj.bin");
    EXPECT_EQ(Bytes(bytes.begin() + 79, bytes.end()), content);
}

TEST_F(ArchiveRewriteTest, ABatchOfThreeObjectsCostsOneRewrite) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("batch.vya").c_str()), VyResultOk);
    // The snapshot and the rewrite count show below that no write in a batch touches the archive.
    const Bytes before = ReadBytes(Native("batch.vya"));
    const size_t rewritesBefore = Rewrites();
    archive.BeginBatchSave();
    EXPECT_TRUE(archive.IsBatchRunning());
#if defined(_WIN32)
    // a file deleted while open keeps its name until it is closed there
    EXPECT_LE(WorkFilesOf("batch.vya"), 1u);
#else
    EXPECT_EQ(WorkFilesOf("batch.vya"), 0u);  // the batch file's name is removed at once
#endif
    const Bytes a = RandomBytes(100, 1), b = RandomBytes(200, 2), c = RandomBytes(300, 3);
    ASSERT_EQ(archive.WriteFile("a", nullptr, a.data(), 100, 0), VyResultOk);
    ASSERT_EQ(archive.WriteFile("d\\b", nullptr, b.data(), 200, 0), VyResultOk);
    ASSERT_EQ(archive.WriteFile("c", nullptr, c.data(), 300, 0), VyResultOk);
    // the batch file holds the data: offsets lie behind the archive's length
    EXPECT_EQ(archive.FindFile("a", true)->offset, archive.GetSize());
    EXPECT_EQ(archive.FindFile("d\\b", true)->offset, archive.GetSize() + 100);
    EXPECT_EQ(archive.FindFile("c", true)->offset, archive.GetSize() + 300);
    // objects in the batch can be read back before the batch ends
    EXPECT_EQ(ReadObject(archive, "d\\b"), b);
    EXPECT_EQ(ReadBytes(Native("batch.vya")), before);
    EXPECT_EQ(Rewrites(), rewritesBefore);

    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
    // FinishBatchSave stores all three objects with exactly one rewrite.
    EXPECT_EQ(Rewrites(), rewritesBefore + 1);
    EXPECT_FALSE(archive.IsBatchRunning());
    EXPECT_EQ(ReadObject(archive, "a"), a);
    EXPECT_EQ(ReadObject(archive, "d\\b"), b);
    EXPECT_EQ(ReadObject(archive, "c"), c);
    archive.Close();
    // No work file is left behind once the archive is closed.
    EXPECT_EQ(WorkFilesOf("batch.vya"), 0u);
}

TEST_F(ArchiveRewriteTest, CloseDuringABatchCommitsIt) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("c.vya").c_str()), VyResultOk);
    archive.BeginBatchSave();
    const Bytes a = TextBytes("committed by close");
    ASSERT_EQ(archive.WriteFile("a", nullptr, a.data(), static_cast<unsigned>(a.size()), 0), VyResultOk);
    // Close commits the open batch and still succeeds, logging a warning.
    EXPECT_EQ(archive.Close(), VyResultOk);
    EXPECT_EQ(CountInLog("WARNUNG: Batchvorgang wurde nicht abgeschlossen.\t\t\tVyArchive.Close"), 1u);
    ASSERT_EQ(archive.Open(Lib("c.vya").c_str()), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "a"), a);
    // After reopening no batch runs, so FinishBatchSave only logs and still returns VyResultOk.
    EXPECT_EQ(archive.FinishBatchSave(), VyResultOk);  // no batch: only the log entry
    archive.Close();
}

TEST_F(ArchiveRewriteTest, StartingASecondBatchKeepsTheFirstBatchObjects) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("twice.vya").c_str()), VyResultOk);
    archive.BeginBatchSave();
    const Bytes a = RandomBytes(64, 4), b = RandomBytes(64, 5);
    ASSERT_EQ(archive.WriteFile("a", nullptr, a.data(), 64, 0), VyResultOk);
    // A second BeginBatchSave inside a running batch keeps "a", which was written before it.
    archive.BeginBatchSave();
    ASSERT_EQ(archive.WriteFile("b", nullptr, b.data(), 64, 0), VyResultOk);
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "a"), a);
    EXPECT_EQ(ReadObject(archive, "b"), b);
    archive.Close();
}

TEST_F(ArchiveRewriteTest, ADescriptorChangesOnlyItsOwnObject) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("d.vya").c_str()), VyResultOk);
    const Bytes a = RandomBytes(50, 6), b = RandomBytes(70, 7), b2 = RandomBytes(70, 8);
    ASSERT_EQ(archive.WriteFile("a", nullptr, a.data(), 50, 0), VyResultOk);
    ASSERT_EQ(archive.WriteFile("b", nullptr, b.data(), 70, 0), VyResultOk);
    VyArchiveDataHeader* entry = archive.FindFile("b", true);
    // The descriptor gives the entry's name and the new data for it. b2 has the same 70 bytes as
    // b.
    const VyInsertFileToArchive insert{entry->name, b2.data()};
    ASSERT_EQ(archive.RewriteArchive(&insert), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "a"), a);
    // "b" is read without verification, and "a" must come back unchanged.
    EXPECT_EQ(ReadObject(archive, "b", nullptr, false), b2);
    archive.Close();
}

// A rewrite that cannot write its temporary file leaves the archive on disk
// untouched, keeps the directory usable and reports the failure.
}  // namespace
