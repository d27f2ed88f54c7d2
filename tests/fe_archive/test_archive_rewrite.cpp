// Rewriting, batch saving and closing, including failed rewrites.
#include "ArchiveTestSupport.h"

#include <functional>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace archivetest;
using namespace vyfe::archive;

namespace {

class ArchiveRewriteTest : public ArchiveTest {
protected:
    size_t Rewrites() { return CountInLog("INFO: Schreibe Archiv '"); }
    bool Exists(const std::string& name) { return std::filesystem::exists(Native(name)); }
    // Work files of an archive: "<archive>.tmp.<unique>" and the batch file.
    size_t WorkFilesOf(const std::string& archive) {
        size_t count = 0;
        for (const auto& item :
             std::filesystem::directory_iterator(std::filesystem::path(Native(archive)).parent_path()))
            if (item.path().filename().string().rfind(archive + ".tmp", 0) == 0) ++count;
        return count;
    }
};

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

TEST_F(ArchiveRewriteTest, OneObjectInANewArchiveLandsBehindItsName) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("one.vya").c_str()), VyResultOk);
    const Bytes content = TextBytes("payload");
    ASSERT_EQ(archive.WriteFile("obj.bin", nullptr, content.data(), 7, 0), VyResultOk);
    archive.Close();

    const Bytes bytes = ReadBytes(Native("one.vya"));
    ASSERT_EQ(bytes.size(), 14u + 58 + 7 + 7);
    EXPECT_EQ(ReadU32(bytes.data() + 6), 58u);  // the placeholder is gone
    EXPECT_EQ(ReadU32(bytes.data() + 10), 1u);
    EXPECT_EQ(ReadU32(bytes.data() + 14), 7u);                 // name length
    EXPECT_EQ(ReadU32(bytes.data() + 14 + 26), 14u + 58 + 7);  // offset
    EXPECT_EQ(std::string(bytes.begin() + 72, bytes.begin() + 79), "obj.bin");
    EXPECT_EQ(Bytes(bytes.begin() + 79, bytes.end()), content);
}

TEST_F(ArchiveRewriteTest, ABatchOfThreeObjectsCostsOneRewrite) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("batch.vya").c_str()), VyResultOk);
    const Bytes before = ReadBytes(Native("batch.vya"));
    const size_t rewritesBefore = Rewrites();
    archive.BeginBatchSave();
    EXPECT_TRUE(archive.IsBatchRunning());
    EXPECT_EQ(WorkFilesOf("batch.vya"), 0u);  // the batch file's name is removed at once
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
    EXPECT_EQ(Rewrites(), rewritesBefore + 1);
    EXPECT_FALSE(archive.IsBatchRunning());
    EXPECT_EQ(ReadObject(archive, "a"), a);
    EXPECT_EQ(ReadObject(archive, "d\\b"), b);
    EXPECT_EQ(ReadObject(archive, "c"), c);
    archive.Close();
    EXPECT_EQ(WorkFilesOf("batch.vya"), 0u);
}

TEST_F(ArchiveRewriteTest, CloseDuringABatchCommitsIt) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("c.vya").c_str()), VyResultOk);
    archive.BeginBatchSave();
    const Bytes a = TextBytes("committed by close");
    ASSERT_EQ(archive.WriteFile("a", nullptr, a.data(), static_cast<unsigned>(a.size()), 0), VyResultOk);
    EXPECT_EQ(archive.Close(), VyResultOk);
    EXPECT_EQ(CountInLog("WARNUNG: Batchvorgang wurde nicht abgeschlossen.\t\t\tVyArchive.Close"), 1u);
    ASSERT_EQ(archive.Open(Lib("c.vya").c_str()), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "a"), a);
    EXPECT_EQ(archive.FinishBatchSave(), VyResultOk);  // no batch: only the log entry
    archive.Close();
}

TEST_F(ArchiveRewriteTest, StartingASecondBatchKeepsTheFirstBatchObjects) {
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("twice.vya").c_str()), VyResultOk);
    archive.BeginBatchSave();
    const Bytes a = RandomBytes(64, 4), b = RandomBytes(64, 5);
    ASSERT_EQ(archive.WriteFile("a", nullptr, a.data(), 64, 0), VyResultOk);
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
    const VyInsertFileToArchive insert{entry->name, b2.data()};
    ASSERT_EQ(archive.RewriteArchive(&insert), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "a"), a);
    EXPECT_EQ(ReadObject(archive, "b", nullptr, false), b2);
    archive.Close();
}

// A rewrite that cannot write its temporary file leaves the archive on disk
// untouched, keeps the directory usable and reports the failure.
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
