// Creating and opening archives: the empty archive byte for byte, the
// overwrite question, the repairs of missing and empty files, and refusal of
// damaged or hostile files.
#include "ArchiveTestSupport.h"

using namespace archivetest;
using namespace vyfe::archive;

namespace {

// The fixture adds nothing and only names the open tests.
class ArchiveOpenTest : public ArchiveTest {};

// 83 bytes are a 14-byte header, one 58-byte placeholder row and its 11-byte name.
TEST_F(ArchiveOpenTest, NewArchiveIsExactly83Bytes) {
    ASSERT_EQ(VyFE_CreateVYA(Lib("new.vya").c_str()), VyResultOk);
    const Bytes bytes = ReadBytes(Native("new.vya"));
    ASSERT_EQ(bytes.size(), 83u);
    // After the six magic bytes come two little-endian 32-bit fields. Bytes 6 to 9 hold the table
    // size in bytes (here 58, one row), and bytes 10 to 13 hold the file count (here 0).
    const Bytes header = {'V', 'y', 'A', 'F', '2', 0, 58, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14), header);
    Bytes entry(58, 0);
    entry[0] = 11;    // name length
    entry[4] = 0x20;  // placeholder flag
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 72), entry);
    EXPECT_EQ(std::string(bytes.begin() + 72, bytes.end()), "KKKKKK.VYAR");
}

// Answering No returns VyResultAlready and leaves the file as it was. Answering Yes replaces it
// with the 83-byte empty archive, and each call asks once.
TEST_F(ArchiveOpenTest, OverwriteQuestionDecidesAboutAnExistingFile) {
    WriteBytes(Native("old.vya"), TextBytes("keep me"));
    Boxes().answer = VyMessageBoxAnswerNo;
    EXPECT_EQ(VyFE_CreateVYA(Lib("old.vya").c_str()), VyResultAlready);
    EXPECT_EQ(ReadBytes(Native("old.vya")), TextBytes("keep me"));
    EXPECT_EQ(Boxes().lastText, "Archiv existiert bereits.\nÜberschreiben?");

    Boxes().answer = VyMessageBoxAnswerYes;
    EXPECT_EQ(VyFE_CreateVYA(Lib("old.vya").c_str()), VyResultOk);
    EXPECT_EQ(ReadBytes(Native("old.vya")).size(), 83u);
    EXPECT_EQ(Boxes().questions, 2);
}

TEST_F(ArchiveOpenTest, MissingAndEmptyFilesBecomeNewArchives) {
    WriteBytes(Native("empty.vya"), {});
    // Both a missing file and a zero-length file open as a new empty archive, and no question is
    // asked.
    for (const char* name : {"missing.vya", "empty.vya"}) {
        SCOPED_TRACE(name);
        VyArchive archive{};
        ASSERT_EQ(archive.Open(Lib(name).c_str()), VyResultOk);
        EXPECT_TRUE(archive.IsOpen());
        EXPECT_TRUE(archive.IsEmpty());
        EXPECT_EQ(archive.GetNumEntries(), 1u);
        EXPECT_EQ(archive.GetNumFiles(), 0u);
        EXPECT_TRUE(archive.GetTree()[0].IsPlaceholder());
        // The new archive is written at once, so its size is 83 even before Close.
        EXPECT_EQ(archive.GetSize(), 83u);
        archive.Close();
        EXPECT_EQ(ReadBytes(Native(name)).size(), 83u);
    }
    EXPECT_EQ(Boxes().questions, 0);
}

TEST_F(ArchiveOpenTest, TrailingBackslashAndSlashesAreNormalized) {
    VyArchive archive{};
    // The trailing backslash is dropped, the slashes come back as backslashes in GetName, and the
    // missing parent directories are created.
    std::string name = Native("sub/dir/a.vya") + "\\";
    ASSERT_EQ(archive.Open(name.c_str()), VyResultOk);
    EXPECT_EQ(std::string(archive.GetName()), Lib("sub\\dir\\a.vya"));
    archive.Close();
    EXPECT_TRUE(std::filesystem::exists(Native("sub/dir/a.vya")));
}

TEST_F(ArchiveOpenTest, EveryByteOfTheMagicIsChecked) {
    // Each of the six magic bytes is flipped in its own round on a freshly created archive.
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(VyFE_CreateVYA(Lib("m.vya").c_str()), VyResultOk);
        Bytes bytes = ReadBytes(Native("m.vya"));
        bytes[i] ^= 0x01;
        WriteBytes(Native("m.vya"), bytes);
        VyArchive archive{};
        EXPECT_EQ(archive.Open(Lib("m.vya").c_str()), VyResultError);
        EXPECT_FALSE(archive.IsOpen());
        std::filesystem::remove(Native("m.vya"));
        Boxes().answer = VyMessageBoxAnswerYes;
    }
    // The message carries the method name after three tabs, and it is logged once for each of the
    // six bytes.
    EXPECT_EQ(CountInLog("FEHLER: Die Datei ist keine gültige Archivdatei.\t\t\tVyArchive.Open"), 6u);
}

TEST_F(ArchiveOpenTest, TruncatedFilesGiveTheirMessages) {
    ASSERT_EQ(VyFE_CreateVYA(Lib("t.vya").c_str()), VyResultOk);
    const Bytes full = ReadBytes(Native("t.vya"));
    struct Case {
        size_t keep;
        const char* message;
    } cases[] = {
        {10, "FEHLER: Fehler beim Lesen des Headers.\t\t\tVyArchive.Open"},
        {40, "FEHLER: Fehler beim Lesen des Headers.\t\t\tVyArchive.Open"},
        {80, "FEHLER: Fehler beim Lesen der Dateinamen.\t\t\tVyArchive.Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        WriteBytes(Native("t.vya"), Bytes(full.begin(), full.begin() + c.keep));
        // The same message repeats across cases, so each round counts from what is already in the
        // log.
        const size_t before = CountInLog(c.message);
        VyArchive archive{};
        EXPECT_EQ(archive.Open(Lib("t.vya").c_str()), VyResultError);
        EXPECT_FALSE(archive.IsOpen());
        EXPECT_EQ(CountInLog(c.message), before + 1);
    }
}

// Damaged or hostile tables are refused before anything walks them.
TEST_F(ArchiveOpenTest, HostileTablesAreRefused) {
    const Bytes data = TextBytes("0123456789");
    struct Case {
        const char* what;
        std::vector<RawEntry> rows;
        uint32_t fileCount;
    };
    // offsets of data: header + table + names
    auto dataAt = [](size_t entries, size_t names) { return static_cast<uint32_t>(14 + entries * 58 + names); };
    // "data beyond file" puts 5 bytes at 81 while the file ends at 83. "data offset overflow" adds
    // 16 to 0xFFFFFFF8, which wraps past 32 bits.
    const Case cases[] = {
        {"left beyond table", {{"m", 0, 0, 7, 0, 0, 0}}, 1},
        {"right beyond table", {{"m", 0, 0, 0, 9, 0, 0}}, 1},
        {"directory offset beyond", {{"d", VyEntryDirectory, 0, 0, 0, 58 * 5, 0}}, 0},
        {"directory offset not aligned", {{"d", VyEntryDirectory, 0, 0, 0, 59, 0}, {"x", 0, 0, 0, 0, 0, 0}}, 1},
        {"sibling cycle", {{"m", 0, 0, 1, 0, 0, 0}, {"z", 0, 0, 2, 0, 0, 0}, {"zz", 0, 0, 1, 0, 0, 0}}, 3},
        {"child loops to parent",
         {{"d", VyEntryDirectory, 0, 0, 0, 58, 0}, {"e", VyEntryDirectory, 0, 0, 0, 58, 0}},
         0},
        {"shared subtree", {{"m", 0, 0, 2, 1, 0, 0}, {"a", 0, 0, 2, 0, 0, 0}, {"z", 0, 0, 0, 0, 0, 0}}, 3},
        {"data beyond file", {{"m", 0, 5, 0, 0, dataAt(1, 1) + 8, 5}}, 1},
        {"data offset overflow", {{"m", 0, 16, 0, 0, 0xFFFFFFF8u, 16}}, 1},
        {"plain sizes disagree", {{"m", 0, 4, 0, 0, dataAt(1, 1), 400}}, 1},
        {"file count too high", {{"m", 0, 0, 0, 0, dataAt(1, 1), 0}}, 5},
        {"nameless entry", {{"m", 0, 0, 1, 0, 0, 0}, {"", 0, 0, 0, 0, 0, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Native("h.vya"), BuildRawArchive(c.rows, c.fileCount, data));
        VyArchive archive{};
        EXPECT_EQ(archive.Open(Lib("h.vya").c_str()), VyResultError);
        EXPECT_FALSE(archive.IsOpen());
    }
    // Each refused table logs exactly one "ist beschädigt (" line.
    EXPECT_EQ(CountInLog("ist beschädigt ("), std::size(cases));
}

TEST_F(ArchiveOpenTest, OversizedHeaderFieldsAreRefusedWithoutHugeAllocations) {
    Bytes bytes = BuildRawArchive({{"m", 0, 0, 0, 0, 0, 0}}, 1);
    // Bytes 6 to 9 are the table size, so Open must refuse it before allocating room for it.
    WriteU32(bytes.data() + 6, 0xFFFFFFC6u);  // a table of 4 GiB
    WriteBytes(Native("big.vya"), bytes);
    VyArchive archive{};
    EXPECT_EQ(archive.Open(Lib("big.vya").c_str()), VyResultError);

    bytes = BuildRawArchive({{"m", 0, 0, 0, 0, 0, 0}}, 1);
    // Bytes 14 to 17 are the first row's name length.
    WriteU32(bytes.data() + 14, 0xFFFFFFF0u);  // a name of 4 GiB
    WriteBytes(Native("big.vya"), bytes);
    EXPECT_EQ(archive.Open(Lib("big.vya").c_str()), VyResultError);
    EXPECT_GE(CountInLog("FEHLER: Fehler beim Lesen der Dateinamen."), 1u);
}

TEST_F(ArchiveOpenTest, DirectoriesNestedDeeperThanAPathCanNameAreRefused) {
    std::vector<RawEntry> rows;
    // Each of the 140 directories points at the next row, so the file at the bottom would need a
    // path of more than 280 characters.
    for (uint32_t i = 0; i < 140; ++i) rows.push_back({"d", VyEntryDirectory, 0, 0, 0, (i + 1) * 58, 0});
    rows.push_back({"f", 0, 0, 0, 0, 0, 0});
    WriteBytes(Native("deep.vya"), BuildRawArchive(rows, 1));
    VyArchive archive{};
    EXPECT_EQ(archive.Open(Lib("deep.vya").c_str()), VyResultError);
}

TEST_F(ArchiveOpenTest, AValidHandMadeArchiveOpensAndReads) {
    const Bytes data = TextBytes("hello");
    // Worked example: the data starts at 14 + 58 + 1 = 73, right after the name "m", with stored
    // and decoded sizes both 5.
    WriteBytes(Native("ok.vya"), BuildRawArchive({{"m", 0, 5, 0, 0, 14 + 58 + 1, 5}}, 1, data));
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("ok.vya").c_str()), VyResultOk);
    // The read is unverified because the hand-made row carries no checksum for the data.
    EXPECT_EQ(ReadObject(archive, "m", nullptr, false), data);
    archive.Close();
}

}  // namespace
