// Failed rewrites and batch commits, made with resource limits: a file size
// limit stands for a full disk, a used-up descriptor table for a busy server.
#include "ArchiveRewriteTest.h"

#include <functional>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace archivetest;
using namespace vyfe::archive;

namespace {

// While it lives no file can be created or opened: the process has used up
// its descriptors, as a busy server might.
class NoNewDescriptors {
public:
    NoNewDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit none = saved_;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoNewDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(ArchiveRewriteTest, FailedRewritesLeaveTheArchiveUntouched) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> block;
        std::function<void(const std::string&)> unblock;
    };
    // a file size limit makes every write past 64 bytes fail, as a full disk would
    static rlimit saved{};
    static std::optional<NoNewDescriptors> noFiles;
    const Case cases[] = {
        {"temporary file cannot be created", [](const std::string&) { noFiles.emplace(); },
         [](const std::string&) { noFiles.reset(); }},
        {"temporary file cannot be written",
         [](const std::string&) {
             std::signal(SIGXFSZ, SIG_IGN);
             getrlimit(RLIMIT_FSIZE, &saved);
             rlimit small = saved;
             small.rlim_cur = 64;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [](const std::string&) { setrlimit(RLIMIT_FSIZE, &saved); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Native("f.vya"));
        VyArchive archive{};
        ASSERT_EQ(archive.Open(Lib("f.vya").c_str()), VyResultOk);
        const Bytes a = RandomBytes(500, 9), b = RandomBytes(500, 10);
        ASSERT_EQ(archive.WriteFile("keep", nullptr, a.data(), 500, 0), VyResultOk);
        const Bytes onDisk = ReadBytes(Native("f.vya"));
        const uint32_t entriesBefore = archive.GetNumEntries();
        // the writer lock is taken first: without descriptors not even the
        // archive could be opened to lock it
        ASSERT_EQ(archive.LockForWriting(0), VyResultOk);

        c.block(Native("f.vya.tmp"));
        EXPECT_EQ(archive.WriteFile("new", nullptr, b.data(), 500, VyFormatLZJ), VyResultError);
        EXPECT_EQ(archive.WriteFile("keep", nullptr, b.data(), 500, 0), VyResultError);
        EXPECT_EQ(archive.DeleteFile("keep"), VyResultError);
        c.unblock(Native("f.vya.tmp"));
        EXPECT_EQ(WorkFilesOf("f.vya"), 0u);
        EXPECT_EQ(ReadBytes(Native("f.vya")), onDisk);
        // the directory is as before: the failed objects are not there
        EXPECT_EQ(archive.GetNumEntries(), entriesBefore);
        EXPECT_EQ(archive.FindFile("new", true), nullptr);
        EXPECT_EQ(ReadObject(archive, "keep"), a);

        ASSERT_EQ(archive.WriteFile("new", nullptr, b.data(), 500, 0), VyResultOk);
        EXPECT_EQ(ReadObject(archive, "new"), b);
        EXPECT_EQ(ReadObject(archive, "keep"), a);
        archive.Close();
    }
    EXPECT_EQ(CountInLog("FEHLER: Die temporäre Datei '"), 3u);
}

TEST_F(ArchiveRewriteTest, AFailedBatchCommitKeepsTheBatchForARetry) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("r.vya").c_str()), VyResultOk);
    archive.BeginBatchSave();
    const Bytes a = RandomBytes(300, 11);
    ASSERT_EQ(archive.WriteFile("a", nullptr, a.data(), 300, 0), VyResultOk);
    ASSERT_EQ(archive.LockForWriting(0), VyResultOk);
    {
        NoNewDescriptors noFiles;
        EXPECT_EQ(archive.FinishBatchSave(), VyResultError);
    }
    EXPECT_TRUE(archive.IsBatchRunning());
    EXPECT_EQ(archive.FinishBatchSave(), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "a"), a);
    archive.Close();
}

}  // namespace

namespace {

TEST_F(ArchiveRewriteTest, AFailedBatchWriteLeavesNoEntryBehind) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("bw.vya").c_str()), VyResultOk);
    archive.BeginBatchSave();
    const Bytes small = RandomBytes(40, 12), big = RandomBytes(5000, 13);
    ASSERT_EQ(archive.WriteFile("small", nullptr, small.data(), 40, 0), VyResultOk);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 1000;  // the batch file cannot take the big object
    setrlimit(RLIMIT_FSIZE, &limited);
    const VyResult result = archive.WriteFile("dir\\big", nullptr, big.data(), 5000, 0);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, VyResultError);
    EXPECT_EQ(archive.FindFile("dir", true), nullptr);
    EXPECT_EQ(archive.GetNumEntries(), 2u);
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
    EXPECT_EQ(archive.GetNumFiles(), 1u);
    EXPECT_EQ(ReadObject(archive, "small"), small);
    archive.Close();
}

}  // namespace
