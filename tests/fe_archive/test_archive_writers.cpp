// Several writers on one archive, and the file system around it: the writer
// lock, the check that a rewrite replaces only the archive it read, work
// files that nothing planted can redirect, access rights and links.
#include "ArchiveTestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace archivetest;

namespace {

class ArchiveWritersTest : public ArchiveTest {
protected:
    // Opens `name` in a fresh object, as another program would.
    void OpenArchive(VyArchive& archive, const std::string& name) {
        ASSERT_EQ(archive.Open(Lib(name).c_str()), VyResultOk);
    }
    static void Write(VyArchive& archive, const char* object, const Bytes& content) {
        ASSERT_EQ(archive.WriteFile(object, nullptr, content.data(), static_cast<unsigned>(content.size()), 0),
                  VyResultOk);
    }
};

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

// Another process holds the lock; the rewrite waits for it instead of failing.
TEST_F(ArchiveWritersTest, ARewriteWaitsForTheLockOfAnotherProcess) {
    const Bytes a = RandomBytes(100, 6), b = RandomBytes(100, 7);
    VyArchive archive{};
    OpenArchive(archive, "wait.vya");
    Write(archive, "a", a);
    archive.Close();

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        VyArchive held{};
        if (held.Open(Lib("wait.vya").c_str()) != VyResultOk || held.LockForWriting(0) != VyResultOk) _exit(2);
        (void)!write(ready[1], "x", 1);
        usleep(300 * 1000);
        const Bytes c = RandomBytes(100, 8);
        _exit(held.WriteFile("child", nullptr, c.data(), 100, 0) == VyResultOk ? 0 : 3);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    OpenArchive(archive, "wait.vya");
    // the child commits first; this writer then finds a newer archive
    const VyResult result = archive.WriteFile("parent", nullptr, b.data(), 100, 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(result, VyResultConflict);
    ASSERT_EQ(archive.LockForWriting(0), VyResultOk);
    Write(archive, "parent", b);
    EXPECT_NE(archive.FindFile("child", true), nullptr);
    archive.Close();
    close(ready[0]);
    close(ready[1]);
}

TEST_F(ArchiveWritersTest, NamesPlantedBesideTheArchiveAreNeitherFollowedNorTruncated) {
    struct Case {
        const char* planted;
        bool link;
    };
    const Case cases[] = {
        {"p.vya.tmp", true},     // the old fixed name of the rewrite's work file
        {"p.vya.tmp.ba", true},  // and of the batch file
        {"p.vya.tmp", false},    // an unrelated file of that name
        {"p.vya.tmp.ba", false},
    };
    const Bytes victim = TextBytes("somebody else's data");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.planted) + (c.link ? " as a link" : " as a file"));
        std::filesystem::remove(Native("p.vya"));
        std::filesystem::remove(Native(c.planted));
        WriteBytes(Native("victim"), victim);
        if (c.link)
            std::filesystem::create_symlink(Native("victim"), Native(c.planted));
        else
            WriteBytes(Native(c.planted), victim);

        VyArchive archive{};
        OpenArchive(archive, "p.vya");
        Write(archive, "one", RandomBytes(64, 9));
        archive.BeginBatchSave();
        Write(archive, "two", RandomBytes(64, 10));
        ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
        archive.Close();
        EXPECT_EQ(ReadBytes(Native("victim")), victim);
        EXPECT_EQ(ReadBytes(Native(c.planted)), victim);
        EXPECT_EQ(std::filesystem::is_symlink(Native(c.planted)), c.link);
        std::filesystem::remove(Native(c.planted));
    }
}

TEST_F(ArchiveWritersTest, ARewriteKeepsTheArchivesAccessRightsAndOwner) {
    struct Case {
        mode_t mode;
        bool giveAway;  // owned by another user and group (needs root)
    };
    const Case cases[] = {{0600, false}, {0640, false}, {0604, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::filesystem::remove(Native("m.vya"));
        VyArchive archive{};
        OpenArchive(archive, "m.vya");
        Write(archive, "first", RandomBytes(32, 11));
        ASSERT_EQ(chmod(Native("m.vya").c_str(), c.mode), 0);
        const bool gaveAway = c.giveAway && geteuid() == 0 && chown(Native("m.vya").c_str(), 4321, 4322) == 0;
        Write(archive, "second", RandomBytes(32, 12));
        archive.BeginBatchSave();
        Write(archive, "third", RandomBytes(32, 13));
        ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
        archive.Close();
        struct stat info {};
        ASSERT_EQ(stat(Native("m.vya").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        if (gaveAway) {
            EXPECT_EQ(info.st_uid, 4321u);
            EXPECT_EQ(info.st_gid, 4322u);
        }
    }
}

TEST_F(ArchiveWritersTest, AnArchiveNamedThroughALinkIsRewrittenWhereTheLinkLeads) {
    std::filesystem::create_directory(Native("real"));
    VyArchive archive{};
    OpenArchive(archive, "real/target.vya");
    archive.Close();
    std::filesystem::create_symlink(Native("real/target.vya"), Native("link.vya"));

    const Bytes a = RandomBytes(77, 14);
    OpenArchive(archive, "link.vya");
    Write(archive, "a", a);
    archive.Close();
    EXPECT_TRUE(std::filesystem::is_symlink(Native("link.vya")));
    VyArchive check{};
    OpenArchive(check, "real/target.vya");
    EXPECT_EQ(ReadObject(check, "a"), a);
    check.Close();
    // no work file is left in either folder
    for (const auto& folder : {folder_, folder_ / "real"})
        for (const auto& item : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(item.path().filename().string().find(".tmp"), std::string::npos) << item.path();
}

}  // namespace
