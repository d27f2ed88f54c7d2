// Object operations: reading and writing in every format, reformatting,
// deleting and renaming.
#include "ArchiveTestSupport.h"

#include <VyFileEngine/VyHash.h>

using namespace archivetest;

namespace {

// Fixture that opens obj.vya through Lib before each test and closes it in TearDown before the
// base teardown runs. Tests may close and reopen the archive themselves, and Write forwards a byte
// vector to WriteFile with an optional password.
class ArchiveObjectTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // A fatal failure here stops SetUp, so gtest skips the test body rather than running it on
        // an archive that is not open.
        ASSERT_EQ(archive.Open(Lib("obj.vya").c_str()), VyResultOk);
    }
    void TearDown() override {
        // The archive is closed before the base class tears down, so Close still finds the file it
        // has to finish.
        archive.Close();
        ArchiveTest::TearDown();
    }
    // The content length is cast to unsigned for WriteFile, and a missing password reaches it as
    // nullptr.
    VyResult Write(const char* name, const Bytes& content, unsigned short format, const char* password = nullptr) {
        return archive.WriteFile(name, password, content.data(), static_cast<unsigned>(content.size()), format);
    }

    VyArchive archive{};
};

TEST_F(ArchiveObjectTest, EveryFormatRoundTrips) {
    struct Case {
        const char* name;
        Bytes content;
        unsigned short format;
        const char* password;
        // These are the flags the entry must record after the write, which can differ from the
        // format that was asked for.
        uint16_t storedFlags;
    };
    // In these cases Huffman wins when both coders are asked for, and a coder that does not shrink
    // the data leaves the flags at 0. The spare bit 0x08 is never kept, whether it is alone, with
    // Huffman or with encryption.
    const Case cases[] = {
        {"plain", RepetitiveBytes(5000), 0, nullptr, 0},
        {"huffman", RepetitiveBytes(5000), VyFormatHuffman, nullptr, VyFormatHuffman},
        {"lzj", RepetitiveBytes(5000), VyFormatLZJ, nullptr, VyFormatLZJ},
        {"both coders", RepetitiveBytes(5000), VyFormatHuffman | VyFormatLZJ, nullptr, VyFormatHuffman},
        {"encrypted", RandomBytes(777, 1), VyFormatEncrypted, "secret", VyFormatEncrypted},
        {"lzj encrypted", RepetitiveBytes(4000), VyFormatLZJ | VyFormatEncrypted, "pw",
         VyFormatLZJ | VyFormatEncrypted},
        {"huffman does not pay", RandomBytes(1000, 2), VyFormatHuffman, nullptr, 0},
        {"lzj does not pay", RandomBytes(1000, 3), VyFormatLZJ, nullptr, 0},
        {"spare bit dropped", RandomBytes(100, 4), VyFormatHuffman | 0x08, nullptr, 0},
        {"spare bit alone dropped", RandomBytes(100, 6), 0x08, nullptr, 0},
        {"spare bit dropped beside encryption", RandomBytes(100, 7), VyFormatEncrypted | 0x08, "pw", VyFormatEncrypted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Write(c.name, c.content, c.format, c.password), VyResultOk);
        VyArchiveDataHeader* entry = archive.FindFile(c.name, true);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->flags, c.storedFlags);
        EXPECT_EQ(entry->decodedSize, c.content.size());
        // The checksum covers the decoded content, not the stored bytes, since encrypted cases
        // compare against the plain data too.
        EXPECT_EQ(entry->checksum, VyFE_CreateHash64(c.content.data(), static_cast<int>(c.content.size())));
        // Coded entries must be strictly smaller than the content, while plain and encrypted-only
        // entries keep the content's exact length.
        if (c.storedFlags & (VyFormatHuffman | VyFormatLZJ))
            EXPECT_LT(entry->storedSize, c.content.size());
        else
            EXPECT_EQ(entry->storedSize, c.content.size());
    }
    // Closing and reopening makes the reads below go through a freshly opened archive rather than
    // the state the writes left in memory.
    archive.Close();
    ASSERT_EQ(archive.Open(Lib("obj.vya").c_str()), VyResultOk);
    for (const Case& c : cases) EXPECT_EQ(ReadObject(archive, c.name, c.password), c.content) << c.name;
    // No OK box was shown during the whole test, so no read reported damage.
    EXPECT_EQ(Boxes().okBoxes, 0);
}

TEST_F(ArchiveObjectTest, EncryptionLeavesTheCallersBufferAlone) {
    const Bytes content = RandomBytes(256, 5);
    // A copy is written, so the original can show whether encryption changed the caller's bytes in
    // place.
    Bytes buffer = content;
    ASSERT_EQ(Write("e", buffer, VyFormatEncrypted, "pw"), VyResultOk);
    EXPECT_EQ(buffer, content);
    EXPECT_EQ(ReadObject(archive, "e", "pw"), content);
}

TEST_F(ArchiveObjectTest, EmptyContentIsStoredWithoutFormat) {
    const char nothing = 0;
    // A pointer to one byte is passed with length 0, together with a password and several format
    // bits, yet nothing of the format is kept.
    ASSERT_EQ(archive.WriteFile("empty", "pw", &nothing, 0, 0x07), VyResultOk);
    VyArchiveDataHeader* entry = archive.FindFile("empty", true);
    EXPECT_EQ(entry->flags, 0u);
    EXPECT_EQ(entry->storedSize, 0u);
    EXPECT_EQ(entry->decodedSize, 0u);
}

TEST_F(ArchiveObjectTest, KeepTimeLeavesTheWriteTime) {
    const Bytes content = TextBytes("abc");
    ASSERT_EQ(Write("t", content, 0), VyResultOk);
    VyFileDate now{};
    VyFE_GetLocalTime(&now);
    VyArchiveDataHeader* entry = archive.FindFile("t", true);
    // Only the year and the day are compared with the clock read after the write.
    EXPECT_EQ(entry->writeTime.year, now.year);
    EXPECT_EQ(entry->writeTime.day, now.day);

    // The fields checked below are year 2001 and hour 3.
    VyFileDate old{1, 2, 3, 4, 5, 2001};
    archive.SetWriteTime(entry, old);
    // VyFormatKeepTime makes this rewrite of "t" keep the time set just above instead of stamping
    // a new one.
    ASSERT_EQ(Write("t", TextBytes("abcd"), VyFormatKeepTime), VyResultOk);
    entry = archive.FindFile("t", true);
    EXPECT_EQ(entry->writeTime.year, 2001);
    EXPECT_EQ(entry->writeTime.hour, 3);
    EXPECT_EQ(entry->flags, 0u);  // the keep-time bit is never stored
    // A write without the keep-time bit stamps the current time again.
    ASSERT_EQ(Write("t", TextBytes("abcde"), 0), VyResultOk);
    EXPECT_EQ(archive.FindFile("t", true)->writeTime.year, now.year);
}

TEST_F(ArchiveObjectTest, ReadFailuresReturnNothing) {
    ASSERT_EQ(Write("enc", RandomBytes(40, 6), VyFormatEncrypted, "pw"), VyResultOk);
    ASSERT_EQ(Write("dir\\f", RandomBytes(40, 7), 0), VyResultOk);
    // out starts as a non-null dummy so the test can see that a failed read sets it back to
    // nullptr.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(archive.GetFileData("enc", &out, nullptr, true), 0u);
    EXPECT_EQ(out, nullptr);
    // "dir" exists only as the directory created for "dir\\f", so reading it is refused as a
    // folder.
    EXPECT_EQ(archive.GetFileData("dir", &out, nullptr, true), 0u);
    EXPECT_EQ(archive.GetFileData("none", &out, nullptr, true), 0u);
    // The cast makes the argument a name pointer, and a null name fails without logging any of the
    // three messages counted below.
    EXPECT_EQ(archive.GetFileData(static_cast<const char*>(nullptr), &out, nullptr, true), 0u);
    EXPECT_EQ(CountInLog("FEHLER: Eine verschlüsselte Datei kann nicht ohne Passwort gelesen werden."), 1u);
    EXPECT_EQ(CountInLog("FEHLER: Die angegebene Datei scheint ein Ordner zu sein."), 1u);
    EXPECT_EQ(CountInLog("FEHLER: Die Datei 'none' konnte im Archiv nicht gefunden werden."), 1u);
}

TEST_F(ArchiveObjectTest, DamagedBytesAreReportedOnlyWhenVerified) {
    const Bytes content = RandomBytes(300, 8);
    ASSERT_EQ(Write("victim", content, 0), VyResultOk);
    // offset is where the object's bytes start in the file, and byte 10 of those is flipped.
    const uint32_t offset = archive.FindFile("victim", true)->offset;
    archive.Close();
    Bytes bytes = ReadBytes(Native("obj.vya"));
    bytes[offset + 10] ^= 0xFF;
    WriteBytes(Native("obj.vya"), bytes);
    ASSERT_EQ(archive.Open(Lib("obj.vya").c_str()), VyResultOk);

    // An unverified read hands back all 300 bytes and shows no box, because format 0 has no
    // decoding that could fail.
    Bytes read = ReadObject(archive, "victim", nullptr, false);
    EXPECT_EQ(read.size(), 300u);
    EXPECT_EQ(Boxes().okBoxes, 0);
    // The verified read finds the checksum mismatch, shows one box and still returns the damaged
    // bytes.
    read = ReadObject(archive, "victim", nullptr, true);
    EXPECT_EQ(read.size(), 300u);  // delivered all the same
    EXPECT_NE(read, content);
    EXPECT_EQ(Boxes().okBoxes, 1);
    EXPECT_EQ(Boxes().lastText, "Die Datei ist beschädigt worden!");
}

TEST_F(ArchiveObjectTest, UndecodableBytesAreReportedAsDamaged) {
    ASSERT_EQ(Write("coded", RepetitiveBytes(4000), VyFormatHuffman), VyResultOk);
    const uint32_t offset = archive.FindFile("coded", true)->offset;
    archive.Close();
    Bytes bytes = ReadBytes(Native("obj.vya"));
    // With the coded block's first eight bytes overwritten, decoding itself fails, so damage is
    // reported even though verification is off.
    for (int i = 0; i < 8; ++i) bytes[offset + i] = 0xEE;  // the block's own header
    WriteBytes(Native("obj.vya"), bytes);
    ASSERT_EQ(archive.Open(Lib("obj.vya").c_str()), VyResultOk);
    // The read returns nothing, and both a box and one log line name the object.
    EXPECT_TRUE(ReadObject(archive, "coded", nullptr, false).empty());
    EXPECT_EQ(Boxes().okBoxes, 1);
    EXPECT_EQ(CountInLog("FEHLER: Die Datei 'coded' ist beschädigt worden!"), 1u);
}

// No coder turns stored bytes into nothing, so an entry with stored bytes and
// a decoded size of 0 is damaged, while a truly empty object is not.
TEST_F(ArchiveObjectTest, StoredBytesDecodingToNothingAreReportedAsDamaged) {
    ASSERT_EQ(Write("coded", RepetitiveBytes(4000), VyFormatLZJ), VyResultOk);
    const char nothing = 0;
    // An empty object asked for LZJ is stored without format, so a decoded size of 0 is legitimate
    // for it.
    ASSERT_EQ(archive.WriteFile("empty", nullptr, &nothing, 0, VyFormatLZJ), VyResultOk);
    const uint32_t index = archive.IndexOf(archive.FindFile("coded", true));
    archive.Close();
    Bytes bytes = ReadBytes(Native("obj.vya"));
    // Byte 30 of the coded object's 58-byte row, counted from the end of the header, is set to 0
    // while its stored bytes stay in place.
    vyfe::archive::WriteU32(bytes.data() + VyArchiveHeaderSize + index * VyArchiveEntrySize + 30, 0);
    WriteBytes(Native("obj.vya"), bytes);
    ASSERT_EQ(archive.Open(Lib("obj.vya").c_str()), VyResultOk);
    // The truly empty object reads back empty without a box.
    EXPECT_TRUE(ReadObject(archive, "empty").empty());
    EXPECT_EQ(Boxes().okBoxes, 0);
    EXPECT_TRUE(ReadObject(archive, "coded", nullptr, false).empty());
    EXPECT_EQ(Boxes().okBoxes, 1);
    EXPECT_EQ(CountInLog("FEHLER: Die Datei 'coded' ist beschädigt worden!"), 1u);
}

TEST_F(ArchiveObjectTest, CreatingReadStoresZeroBytes) {
    // Reading a missing object with a size creates it as 16 zero bytes and returns a copy that the
    // caller frees with _VyFE_Free.
    void* block = archive.GetFileData("new\\zeros", 16u, nullptr, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ToBytes(block, 16), Bytes(16, 0));
    _VyFE_Free(block);
    // The zeros were stored, so a normal read sees them too.
    EXPECT_EQ(ReadObject(archive, "new\\zeros"), Bytes(16, 0));
    // an object with content is simply read
    block = archive.GetFileData("new\\zeros", 99u, nullptr, false);
    ASSERT_NE(block, nullptr);
    // The size 99 is ignored for an existing object, so the stored size stays 16.
    EXPECT_EQ(archive.FindFile("new\\zeros", true)->storedSize, 16u);
    _VyFE_Free(block);
}

TEST_F(ArchiveObjectTest, ReformatChangesOnlyTheStorage) {
    const Bytes content = RepetitiveBytes(6000);
    ASSERT_EQ(Write("r", content, 0), VyResultOk);
    const VyFileDate time = archive.FindFile("r", true)->writeTime;
    // The first password is the current one and the second the new one. The object is unencrypted
    // here, so only the new one is given.
    ASSERT_EQ(archive.ReformatFile(archive.FindFile("r", true), VyFormatLZJ | VyFormatEncrypted, nullptr, "new"),
              VyResultOk);
    VyArchiveDataHeader* entry = archive.FindFile("r", true);
    EXPECT_EQ(entry->flags, VyFormatLZJ | VyFormatEncrypted);
    EXPECT_LT(entry->storedSize, content.size());
    // The write time survives the reformat, and the seconds are compared as the finest field.
    EXPECT_EQ(entry->writeTime.second, time.second);
    EXPECT_EQ(ReadObject(archive, "r", "new"), content);
    // Passing the old password "new" and an empty new password with format 0 turns the object back
    // into plain storage.
    ASSERT_EQ(archive.ReformatFile(archive.FindFile("r", true), 0, "new", ""), VyResultOk);
    EXPECT_EQ(archive.FindFile("r", true)->flags, 0u);
    EXPECT_EQ(ReadObject(archive, "r"), content);
    ASSERT_EQ(Write("d\\x", content, 0), VyResultOk);
    // "d" is a directory created by "d\\x", and a directory cannot be reformatted.
    EXPECT_EQ(archive.ReformatFile(archive.FindFile("d", true), 0, nullptr, ""), VyResultError);
}

TEST_F(ArchiveObjectTest, DeletingDuringABatchIsRefused) {
    ASSERT_EQ(Write("a", TextBytes("a"), 0), VyResultOk);
    archive.BeginBatchSave();
    // The refused delete does not spoil the batch, which still finishes, and the object is still
    // there to read.
    EXPECT_EQ(archive.DeleteFile("a"), VyResultError);
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "a"), TextBytes("a"));
}

TEST_F(ArchiveObjectTest, DeletingADirectoryRemovesEverythingBelowIt) {
    archive.BeginBatchSave();
    // All five objects get the same 1000 random bytes.
    for (const char* name : {"d\\a", "d\\b", "d\\e\\c", "keep", "z"})
        ASSERT_EQ(Write(name, RandomBytes(1000, 9), 0), VyResultOk);
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
    const uintmax_t sizeBefore = std::filesystem::file_size(Native("obj.vya"));
    ASSERT_EQ(archive.DeleteFile("d"), VyResultOk);
    // Only "keep" and "z" remain, both as files and as rows, because "d", "d\\a", "d\\b", "d\\e"
    // and "d\\e\\c" are gone.
    EXPECT_EQ(archive.GetNumFiles(), 2u);
    EXPECT_EQ(archive.GetNumEntries(), 2u);
    EXPECT_EQ(archive.FindFile("d\\a", true), nullptr);
    EXPECT_NE(archive.FindFile("keep", true), nullptr);
    EXPECT_NE(archive.FindFile("z", true), nullptr);
    // Worked example: three objects of 1000 bytes, five 58-byte rows, and five one-character names
    // go, so the file shrinks by 3000 + 290 + 5 = 3295 bytes.
    EXPECT_EQ(std::filesystem::file_size(Native("obj.vya")), sizeBefore - 3000 - 5 * 58 - 5);
    // A second delete finds no "d" and logs that it does not exist.
    EXPECT_EQ(archive.DeleteFile("d"), VyResultError);
    EXPECT_EQ(CountInLog("FEHLER: Die Datei 'd' existiert nicht."), 1u);
}

TEST_F(ArchiveObjectTest, DeletingEveryEntryInTurnKeepsTheRestFindable) {
    std::vector<std::string> names;
    archive.BeginBatchSave();
    // Nine objects n0 to n8 are written in one batch, each holding its own name as content.
    for (int i = 0; i < 9; ++i) {
        names.push_back("n" + std::to_string(i));
        ASSERT_EQ(Write(names.back().c_str(), TextBytes(names.back()), 0), VyResultOk);
    }
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
    while (!names.empty()) {
        // always delete what sits at entry 0, the top level's root
        const std::string root = archive.GetTree()[0].name;
        ASSERT_EQ(archive.DeleteFile(root.c_str()), VyResultOk) << root;
        names.erase(std::find(names.begin(), names.end(), root));
        // After each delete every remaining object must still be found by name and read back
        // intact.
        for (const std::string& n : names) EXPECT_EQ(ReadObject(archive, n.c_str()), TextBytes(n)) << n;
        // After the last delete GetNumFiles still reports 1, while IsEmpty below holds.
        EXPECT_EQ(archive.GetNumFiles(), names.empty() ? 1u : names.size());
    }
    EXPECT_TRUE(archive.IsEmpty());
}

TEST_F(ArchiveObjectTest, NamesThatAddressNothingAreRefused) {
    ASSERT_EQ(Write("only", TextBytes("data"), 0), VyResultOk);
    // An empty name, a lone backslash, a leading backslash even before an existing name, and a
    // leading slash are each refused for both writing and deleting.
    for (const char* name : {"", "\\", "\\only", "/x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Write(name, TextBytes("boom"), 0), VyResultError);
        EXPECT_EQ(archive.DeleteFile(name), VyResultError);
    }
    // None of the refused calls touched the existing object.
    EXPECT_EQ(ReadObject(archive, "only"), TextBytes("data"));
}

TEST_F(ArchiveObjectTest, RenameRules) {
    ASSERT_EQ(Write("a.txt", TextBytes("A"), 0), VyResultOk);
    ASSERT_EQ(Write("b.txt", TextBytes("B"), 0), VyResultOk);
    ASSERT_EQ(Write("dir\\c.txt", TextBytes("C"), 0), VyResultOk);
    // This snapshot shows below that renames alone never write the file.
    const Bytes onDisk = ReadBytes(Native("obj.vya"));

    // Renaming onto a name that is already taken gives VyResultAlready, not VyResultError.
    EXPECT_EQ(archive.RenameFile(archive.FindFile("a.txt", true), "b.txt"), VyResultAlready);
    // A directory cannot be moved below itself.
    EXPECT_EQ(archive.RenameFile(archive.FindFile("dir", true), "dir\\inner"), VyResultError);
    EXPECT_EQ(archive.RenameFile(nullptr, "x"), VyResultError);

    const uint32_t offset = archive.FindFile("a.txt", true)->offset;
    ASSERT_EQ(archive.RenameFile(archive.FindFile("a.txt", true), "sub\\a.txt"), VyResultOk);
    VyArchiveDataHeader* moved = archive.FindFile("sub\\a.txt", true);
    ASSERT_NE(moved, nullptr);
    // The moved entry keeps its offset, and the missing directory "sub" is created for it.
    EXPECT_EQ(moved->offset, offset);  // the data is not copied, only the entry
    EXPECT_EQ(archive.FindFile("a.txt", true), nullptr);
    EXPECT_TRUE(archive.FindFile("sub", true)->IsDirectory());
    // Renaming a directory carries its children with it, so "dir\\c.txt" becomes "folder\\c.txt".
    ASSERT_EQ(archive.RenameFile(archive.FindFile("dir", true), "folder"), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "folder\\c.txt"), TextBytes("C"));
    EXPECT_EQ(ReadBytes(Native("obj.vya")), onDisk);  // renames live in memory

    // closing without a rewrite discards them
    archive.Close();
    EXPECT_EQ(ReadBytes(Native("obj.vya")), onDisk);
    ASSERT_EQ(archive.Open(Lib("obj.vya").c_str()), VyResultOk);
    // After reopening, the first rename is gone and "a.txt" is back under its old name.
    EXPECT_NE(archive.FindFile("a.txt", true), nullptr);

    // the next rewrite stores them
    ASSERT_EQ(archive.RenameFile(archive.FindFile("a.txt", true), "sub\\a.txt"), VyResultOk);
    // This write rewrites the archive, and the pending rename is stored along with it.
    ASSERT_EQ(Write("z", TextBytes("Z"), 0), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "sub\\a.txt"), TextBytes("A"));
    EXPECT_EQ(ReadObject(archive, "b.txt"), TextBytes("B"));
    // The four files are sub\\a.txt, b.txt, dir\\c.txt and z, and directories are not counted.
    EXPECT_EQ(archive.GetNumFiles(), 4u);
}

TEST_F(ArchiveObjectTest, RenamingEntryZeroKeepsTheOthers) {
    for (const char* name : {"m", "b", "x"}) ASSERT_EQ(Write(name, TextBytes(name), 0), VyResultOk);
    // Which name sits at entry 0 depends on the tree's order, so the test reads it instead of
    // assuming one.
    const std::string root = archive.GetTree()[0].name;
    ASSERT_EQ(archive.RenameFile(&archive.GetTree()[0], "moved\\root"), VyResultOk);
    // The write forces a rewrite that has to store the renamed entry 0 together with the rest.
    ASSERT_EQ(Write("y", TextBytes("y"), 0), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "moved\\root"), TextBytes(root));
    for (const char* name : {"m", "b", "x"})
        if (root != name) {
            EXPECT_EQ(ReadObject(archive, name), TextBytes(name));
        }
    // The three originals plus "y" make four files.
    EXPECT_EQ(archive.GetNumFiles(), 4u);
}

TEST_F(ArchiveObjectTest, RenamingADirectoryAtEntryZeroTakesItsChildren) {
    ASSERT_EQ(Write("d\\x.txt", TextBytes("X"), 0), VyResultOk);
    ASSERT_EQ(Write("d\\y.txt", TextBytes("Y"), 0), VyResultOk);
    // The directory "d" must be entry 0 for this test to mean anything.
    ASSERT_TRUE(archive.GetTree()[0].IsDirectory());
    ASSERT_EQ(archive.RenameFile(&archive.GetTree()[0], "e"), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "e\\x.txt"), TextBytes("X"));
    // The rewrite must carry both children along with the renamed directory.
    ASSERT_EQ(Write("z", TextBytes("Z"), 0), VyResultOk);
    EXPECT_EQ(ReadObject(archive, "e\\x.txt"), TextBytes("X"));
    EXPECT_EQ(ReadObject(archive, "e\\y.txt"), TextBytes("Y"));
    EXPECT_EQ(archive.FindFile("d", true), nullptr);
    // The three files are e\\x.txt, e\\y.txt and z.
    EXPECT_EQ(archive.GetNumFiles(), 3u);
}

}  // namespace
