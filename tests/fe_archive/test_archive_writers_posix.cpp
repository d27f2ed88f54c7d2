// Writers on one archive where POSIX facilities show it: a lock held by a
// child process, work files that nothing planted beside the archive can
// redirect, access rights and owner, and archives named through links.
#include "ArchiveWritersTest.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace archivetest;

namespace {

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
