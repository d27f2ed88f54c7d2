// The archive manager and archive objects opened as VyFile.
#include "ArchiveTestSupport.h"

#include <VyFileEngine/VyArchiveManager.h>
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>

using namespace archivetest;

namespace {

// The manager is one process-wide instance. Each test therefore gives back every archive it opens,
// and checks the open count against the count it started with or against 0.
class ArchiveManagerTest : public ArchiveTest {
protected:
    VyArchiveManager& manager = VyArchiveManager::Instance();

    // Writes objects into an archive and gives it back.
    void Fill(const std::string& archiveName,
              const std::vector<std::pair<std::string, std::pair<Bytes, unsigned short>>>& objects,
              const char* password = nullptr) {
        // Opens through the manager, writes each object with its own format and the shared
        // password, then gives the archive back so that later opens start from the file on disk.
        VyArchive* archive = manager.OpenArchive(Lib(archiveName).c_str());
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, content] : objects)
            ASSERT_EQ(archive->WriteFile(name.c_str(), password, content.first.data(),
                                         static_cast<unsigned>(content.first.size()), content.second),
                      VyResultOk);
        manager.CloseArchive(archive);
    }
};

TEST_F(ArchiveManagerTest, SamePathIsSharedAndCountedCaseMatters) {
    // A baseline, so the counts below stay right even if an archive is still open from elsewhere.
    const unsigned openBefore = manager.GetOpenCount();
    VyArchive* first = manager.OpenArchive(Lib("Shared.vya").c_str());
    // A native path with forward slashes resolves to the same shared object as the backslash
    // library path.
    VyArchive* second = manager.OpenArchive((Native("Shared.vya")).c_str());  // slashes are normalized
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager.GetRefCount(first), 2u);
    // A name that differs only in case is a separate archive, so two archives are open, not three.
    VyArchive* lower = manager.OpenArchive(Lib("shared.vya").c_str());
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, first);
    EXPECT_EQ(manager.GetOpenCount(), openBefore + 2);

    // The first close only drops one use. The object closes on the second.
    manager.CloseArchive(first);
    EXPECT_TRUE(first->IsOpen());
    manager.CloseArchive(second);
    EXPECT_FALSE(first->IsOpen());
    manager.CloseArchive(lower);
    EXPECT_EQ(manager.GetOpenCount(), openBefore);
    // A null pointer is passed to show that it is accepted.
    manager.CloseArchive(nullptr);
}

TEST_F(ArchiveManagerTest, SeventeenthArchiveIsRefused) {
    std::vector<VyArchive*> open;
    // Opens new names until 16 are open, however many were open before.
    for (unsigned i = 0; manager.GetOpenCount() < 16; ++i) {
        VyArchive* a = manager.OpenArchive(Lib("many" + std::to_string(i) + ".vya").c_str());
        ASSERT_NE(a, nullptr);
        open.push_back(a);
    }
    EXPECT_EQ(manager.OpenArchive(Lib("one-too-many.vya").c_str()), nullptr);
    EXPECT_EQ(CountInLog("FEHLER: Es sind zu viele Archive geöffnet, Maximum liegt bei 16."), 1u);
    // names already open are still shared
    VyArchive* again = manager.OpenArchive(open[0]->GetName());
    EXPECT_EQ(again, open[0]);
    manager.CloseArchive(again);
    // Freeing one slot lets the refused name open.
    manager.CloseArchive(open.back());
    open.pop_back();
    VyArchive* now = manager.OpenArchive(Lib("one-too-many.vya").c_str());
    EXPECT_NE(now, nullptr);
    manager.CloseArchive(now);
    for (VyArchive* a : open) manager.CloseArchive(a);
    EXPECT_EQ(manager.GetOpenCount(), 0u);
    // A directory path is refused as an archive.
    EXPECT_EQ(manager.OpenArchive(folder_.string().c_str()), nullptr);  // a directory
}

TEST_F(ArchiveManagerTest, PlainObjectsAreReadInPlace) {
    const Bytes content = RandomBytes(1000, 1);
    Fill("p.vya", {{"dir\\plain.bin", {content, 0}}});
    VyFile file;
    ASSERT_EQ(file.OpenFile((Lib("p.vya") + "\\dir\\plain.bin").c_str(), VyFileModeRead), VyResultOk);
    // A plain object (format 0) is read in place from the archive file, not from a memory copy.
    EXPECT_FALSE(file.IsMemoryUsed());
    EXPECT_EQ(file.GetSize(), 1000u);
    EXPECT_EQ(file.GetCursor(), 0u);
    Bytes read(1000);
    ASSERT_EQ(file.Read(read.data(), 600), VyResultOk);
    // EOF is reached only after the last of the 1000 bytes, not after the first 600.
    EXPECT_FALSE(file.IsEOF());
    ASSERT_EQ(file.Read(read.data() + 600, 400), VyResultOk);
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(read, content);
    ASSERT_EQ(file.Seek(10, VyVFileSeekBegin), VyResultOk);
    uint8_t byte = 0;
    ASSERT_EQ(file.Read(&byte, 1), VyResultOk);
    EXPECT_EQ(byte, content[10]);
    EXPECT_EQ(file.CloseFile(), VyResultOk);
    EXPECT_EQ(manager.GetOpenCount(), 0u);
}

TEST_F(ArchiveManagerTest, CodedObjectsAreDecodedIntoMemory) {
    const Bytes content = RepetitiveBytes(20000);
    Fill("c.vya",
         {{"coded.txt", {content, VyFormatHuffman}}, {"secret.txt", {content, VyFormatLZJ | VyFormatEncrypted}}}, "pw");
    // The password follows "?" in the name. Both coded formats are decoded in full into a buffer
    // before any read.
    for (const char* name : {"coded.txt", "secret.txt?pw"}) {
        SCOPED_TRACE(name);
        VyFile file;
        ASSERT_EQ(file.OpenFile((Lib("c.vya") + "\\" + name).c_str(), VyFileModeRead), VyResultOk);
        EXPECT_TRUE(file.IsMemoryUsed());
        ASSERT_EQ(file.GetSize(), content.size());
        EXPECT_EQ(ToBytes(file.GetBuffer(), file.GetSize()), content);
        EXPECT_EQ(file.CloseFile(), VyResultOk);
    }
    VyFile file;
    EXPECT_EQ(file.OpenFile((Lib("c.vya") + "\\secret.txt").c_str(), VyFileModeRead), VyResultError);
    EXPECT_EQ(manager.GetOpenCount(), 0u);
    // This also requires that no other log text contains "pw".
    EXPECT_EQ(CountInLog("pw"), 0u) << "a password reached the log book";
}

TEST_F(ArchiveManagerTest, WritingAndReadWriteThroughArchivedNames) {
    Fill("w.vya", {{"keep", {TextBytes("k"), 0}}});
    const std::string name = Lib("w.vya") + "\\new\\three.bin";
    VyFile file;
    ASSERT_EQ(file.OpenFile(name.c_str(), VyFileModeWrite), VyResultOk);
    ASSERT_EQ(file.Write("abc", 3), VyResultOk);
    ASSERT_EQ(file.CloseFile(), VyResultOk);

    VyArchive* archive = manager.OpenArchive(Lib("w.vya").c_str());
    ASSERT_NE(archive, nullptr);
    VyArchiveDataHeader* entry = archive->FindFile("new\\three.bin", true);
    ASSERT_NE(entry, nullptr);
    // A name written through VyFile is stored plain (flags 0) with the current write time.
    EXPECT_EQ(entry->flags, 0u);
    VyFileDate now{};
    VyFE_GetLocalTime(&now);
    EXPECT_EQ(entry->writeTime.year, now.year);
    EXPECT_EQ(ReadObject(*archive, "new\\three.bin"), TextBytes("abc"));
    manager.CloseArchive(archive);

    ASSERT_EQ(file.OpenFile(name.c_str(), VyFileModeReadWrite), VyResultOk);
    // Read-write opens with the cursor at the end, so "defg" is appended to "abc".
    EXPECT_EQ(file.GetCursor(), 3u);
    ASSERT_EQ(file.Write("defg", 4), VyResultOk);
    ASSERT_EQ(file.CloseFile(), VyResultOk);

    archive = manager.OpenArchive(Lib("w.vya").c_str());
    EXPECT_EQ(ReadObject(*archive, "new\\three.bin"), TextBytes("abcdefg"));
    EXPECT_EQ(ReadObject(*archive, "keep"), TextBytes("k"));

    // during a batch an object cannot be opened for reading
    archive->BeginBatchSave();
    EXPECT_EQ(file.OpenFile(name.c_str(), VyFileModeRead), VyResultError);
    EXPECT_EQ(
        CountInLog("FEHLER: Während eines Batchspeichvorganges kann keine Datei im Archiv geöffnet werden werden."),
        1u);
    manager.CloseArchive(archive);
    EXPECT_EQ(manager.GetOpenCount(), 0u);
}

TEST_F(ArchiveManagerTest, CloseWithAFormatStoresCoded) {
    const Bytes content = RepetitiveBytes(8000);
    // An empty list only creates the archive file that the archived name needs.
    Fill("f.vya", {});  // archived names need an existing archive file
    VyFile file;
    ASSERT_EQ(file.OpenFile((Lib("f.vya") + "\\packed?pw").c_str(), VyFileModeWrite), VyResultOk);
    ASSERT_EQ(file.Write(content.data(), static_cast<int>(content.size())), VyResultOk);
    char password[] = "pw";
    ASSERT_EQ(file.CloseFile(password, VyFormatLZJ | VyFormatEncrypted), VyResultOk);
    EXPECT_FALSE(file.IsOpen());
    VyArchive* archive = manager.OpenArchive(Lib("f.vya").c_str());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->FindFile("packed", true)->flags, VyFormatLZJ | VyFormatEncrypted);
    EXPECT_EQ(ReadObject(*archive, "packed", "pw"), content);
    manager.CloseArchive(archive);
}

// Giving back the last use commits a running batch; when that cannot be
// written the caller learns it. Earlier uses report nothing.
TEST_F(ArchiveManagerTest, GivingBackReportsAFailedBatchCommit) {
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    Fill("c.vya", {{"old", {RandomBytes(200, 20), 0}}});
    const Bytes onDisk = ReadBytes(Native("c.vya"));
    VyArchive* archive = manager.OpenArchive(Lib("c.vya").c_str());
    ASSERT_NE(archive, nullptr);
    // The second open shares the object, so two uses are held.
    ASSERT_EQ(manager.OpenArchive(Lib("c.vya").c_str()), archive);
    archive->BeginBatchSave();
    const Bytes added = RandomBytes(5000, 21);
    ASSERT_EQ(archive->WriteFile("added", nullptr, added.data(), 5000, 0), VyResultOk);
    {
        // 1000 bytes is less than the 5000-byte object alone, so the committed archive cannot be
        // written.
        FileSizeLimit full(1000);  // the new archive cannot be written
        // The first give-back only drops a use and commits nothing. The last one commits the
        // batch, fails, and reports it.
        EXPECT_EQ(manager.CloseArchive(archive), VyResultOk);
        EXPECT_EQ(manager.CloseArchive(archive), VyResultError);
    }
    EXPECT_EQ(manager.GetOpenCount(), 0u);
    // The failed commit leaves the old archive file unchanged byte for byte.
    EXPECT_EQ(ReadBytes(Native("c.vya")), onDisk);
}

TEST_F(ArchiveManagerTest, FileExistsForArchivedNames) {
    Fill("e.vya", {{"dir\\there", {TextBytes("x"), 0}}});
    for (auto [object, expected] : std::vector<std::pair<const char*, bool>>{
             {"dir\\there", true}, {"dir", true}, {"dir\\missing", false}, {"missing", false}}) {
        std::string name = Lib("e.vya") + "\\" + object;
        EXPECT_EQ(VyFE_FileExists(name.data()), expected) << object;
        // The name is passed as a writable buffer; this checks that the call left it unchanged.
        EXPECT_EQ(name, Lib("e.vya") + "\\" + object);
    }
    EXPECT_EQ(manager.GetOpenCount(), 0u);
}

}  // namespace
