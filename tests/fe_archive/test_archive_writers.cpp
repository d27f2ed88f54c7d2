// Several writers on one archive: the writer lock and the check that a
// rewrite replaces only the archive it read. Two objects on one archive in
// one process stand for two programs; each holds a file handle of its own.
#include "ArchiveWritersTest.h"

using namespace archivetest;

namespace {

TEST_F(ArchiveWritersTest, AWriterWithAStaleDirectoryNeverReplacesANewerArchive) {
    const Bytes a = RandomBytes(300, 1), b = RandomBytes(400, 2), c = RandomBytes(500, 3);
    VyArchive first{}, second{};
    OpenArchive(first, "two.vya");
    Write(first, "base", a);
    OpenArchive(second, "two.vya");
    Write(first, "fromFirst", b);  // `second` still holds the directory without it

    const Bytes onDisk = ReadBytes(Native("two.vya"));
    EXPECT_EQ(second.WriteFile("fromSecond", nullptr, c.data(), 500, 0), VyResultConflict);
    EXPECT_EQ(second.DeleteFile("base"), VyResultConflict);
    second.BeginBatchSave();
    Write(second, "inBatch", c);
    EXPECT_EQ(second.FinishBatchSave(), VyResultConflict);
    EXPECT_EQ(ReadBytes(Native("two.vya")), onDisk);
    EXPECT_EQ(CountInLog("wurde von einem anderen Programm geändert"), 3u);
    EXPECT_TRUE(second.IsBatchRunning());  // kept, as after any failed commit
    second.Close();                        // its commit fails the same way
    EXPECT_EQ(ReadBytes(Native("two.vya")), onDisk);

    // taking the lock reads the current archive again; then the change lands
    OpenArchive(second, "two.vya");
    Write(first, "again", a);
    ASSERT_EQ(second.LockForWriting(0), VyResultOk);
    Write(second, "fromSecond", c);
    second.Close();
    first.Close();

    VyArchive check{};
    OpenArchive(check, "two.vya");
    EXPECT_EQ(ReadObject(check, "base"), a);
    EXPECT_EQ(ReadObject(check, "fromFirst"), b);
    EXPECT_EQ(ReadObject(check, "again"), a);
    EXPECT_EQ(ReadObject(check, "fromSecond"), c);
    check.Close();
}

TEST_F(ArchiveWritersTest, TheWriterLockExcludesOtherWritersAcrossRewritesButNotReaders) {
    const Bytes a = RandomBytes(200, 4), b = RandomBytes(250, 5);
    VyArchive holder{}, other{};
    OpenArchive(holder, "lock.vya");
    ASSERT_EQ(holder.LockForWriting(0), VyResultOk);
    OpenArchive(other, "lock.vya");
    EXPECT_EQ(other.LockForWriting(0), VyResultBusy);
    EXPECT_EQ(CountInLog("wird von einem anderen Programm geschrieben"), 1u);

    // the lock moves to each new file with the rewrite: no gap for others
    Write(holder, "a", a);
    EXPECT_EQ(other.LockForWriting(20), VyResultBusy);
    Write(holder, "b", b);
    EXPECT_EQ(other.LockForWriting(0), VyResultBusy);
    // readers need no lock
    VyArchive reader{};
    OpenArchive(reader, "lock.vya");
    EXPECT_EQ(ReadObject(reader, "b"), b);
    reader.Close();

    holder.UnlockWriting();
    ASSERT_EQ(other.LockForWriting(0), VyResultOk);  // and reads the archive again
    EXPECT_EQ(ReadObject(other, "a"), a);
    Write(other, "c", a);
    other.Close();  // closing lets go too
    ASSERT_EQ(holder.LockForWriting(0), VyResultOk);
    EXPECT_EQ(ReadObject(holder, "c"), a);
    holder.Close();
}

}  // namespace
