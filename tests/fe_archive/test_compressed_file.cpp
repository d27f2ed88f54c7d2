// Compressed single files ("VyFF1"): saving pays off or stays plain, reading
// decodes, decrypts and verifies.
#include "ArchiveTestSupport.h"

#include <VyFileEngine/VyArchiveManager.h>
#include <VyFileEngine/VyFile.h>

using namespace archivetest;
using namespace vyfe::archive;

namespace {

// Saves go through a memory VyFile written out with CloseFile(target, format). Loads go through
// OpenCompressedFile. A target may carry "?password" and may name an object inside an archive.
class CompressedFileTest : public ArchiveTest {
protected:
    // Returns VyResultError when the memory file cannot be opened, without writing anything.
    VyResult Save(const Bytes& content, const std::string& target, unsigned short format) {
        VyFile file;
        Bytes copy = content;
        // An empty vector may return null from data(). After reserve(1) it points to allocated
        // storage.
        copy.reserve(1);  // a block even for empty content
        if (file.OpenMemory(copy.data(), static_cast<unsigned>(copy.size()), true) != VyResultOk) return VyResultError;
        return file.CloseFile(target.c_str(), format);
    }
    // The open result goes out through the pointer. Bytes are read only when the file opened, so a
    // refused file yields an empty vector.
    Bytes Load(const std::string& name, bool verify, VyResult* result) {
        VyFile file;
        *result = file.OpenCompressedFile(name.c_str(), verify);
        Bytes out;
        if (file.IsOpen()) {
            out.resize(file.GetSize());
            // A zero-size file skips Read entirely.
            if (!out.empty()) file.Read(out.data(), static_cast<int>(out.size()));
        }
        file.CloseFile();
        return out;
    }
};

// A header is written only when encryption is stored or a coder pays for itself: the 24-byte
// header plus the coded block must be shorter than the plain bytes. Otherwise the file holds the
// content unchanged.
TEST_F(CompressedFileTest, SavedFormsAndTheirRoundTrips) {
    struct Case {
        const char* what;
        Bytes content;
        unsigned short format;
        const char* password;
        bool header;
        uint16_t storedFormat;
    };
    const Case cases[] = {
        {"plain format 0", RepetitiveBytes(3000), 0, nullptr, false, 0},
        {"huffman pays", RepetitiveBytes(10000), VyFormatHuffman, nullptr, true, VyFormatHuffman},
        {"lzj pays", RepetitiveBytes(10000), VyFormatLZJ, nullptr, true, VyFormatLZJ},
        {"gain eaten by the header", RandomBytes(100, 1), VyFormatLZJ, nullptr, false, 0},
        {"password only", RandomBytes(500, 2), 0, "pw", true, VyFormatEncrypted},
        {"password, coding does not pay", RandomBytes(500, 3), VyFormatHuffman, "pw", true, VyFormatEncrypted},
        {"password and lzj", RepetitiveBytes(9000), VyFormatLZJ, "pw", true, VyFormatLZJ | VyFormatEncrypted},
        {"empty content with password", Bytes{}, VyFormatLZJ, "pw", true, VyFormatEncrypted},
        // the header keeps the caller's bits; only unpaid coder bits go
        {"both coders asked, huffman pays", RepetitiveBytes(10000), VyFormatHuffman | VyFormatLZJ, nullptr, true,
         VyFormatHuffman | VyFormatLZJ},
        {"both coders and password, coding does not pay", RandomBytes(500, 4), VyFormatHuffman | VyFormatLZJ, "pw",
         true, VyFormatEncrypted},
        {"spare bit with password", RandomBytes(500, 5), 0x08, "pw", true, 0x08 | VyFormatEncrypted},
        {"spare bit and lzj", RepetitiveBytes(9000), 0x08 | VyFormatLZJ, nullptr, true, 0x08 | VyFormatLZJ},
        {"spare bit alone stays plain", RepetitiveBytes(3000), 0x08, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string target = Lib("file.vff");
        // The password goes after '?' in the target name, while the bytes are written to file.vff
        // itself.
        if (c.password) target += std::string("?") + c.password;
        ASSERT_EQ(Save(c.content, target, c.format), VyResultOk);
        const Bytes bytes = ReadBytes(Native("file.vff"));
        // The magic is six bytes including its terminating zero.
        const bool hasHeader = bytes.size() >= 6 && std::memcmp(bytes.data(), "VyFF1\0", 6) == 0;
        EXPECT_EQ(hasHeader, c.header);
        if (hasHeader) {
            EXPECT_EQ(ReadU16(bytes.data() + 10), c.storedFormat);
            // The u32 at 6 is the stored block's length, the file size minus the 24-byte header.
            // The u32 at 12 is the original content length.
            EXPECT_EQ(ReadU32(bytes.data() + 6), bytes.size() - 24);
            EXPECT_EQ(ReadU32(bytes.data() + 12), c.content.size());
        } else {
            EXPECT_EQ(bytes, c.content);
        }
        VyResult result = VyResultError;
        // The same target, password included, must read back the original content with
        // verification on.
        EXPECT_EQ(Load(target, true, &result), c.content);
        EXPECT_EQ(result, VyResultOk);
    }
    // None of these round trips adds an ok box; a verification failure adds one, as the next test
    // shows.
    EXPECT_EQ(Boxes().okBoxes, 0);
}

// Asking for both coders runs Huffman alone: the bytes after the header are
// those of a Huffman-only save, whatever the header's format field says.
TEST_F(CompressedFileTest, BothCodersAskedStoreTheHuffmanBytes) {
    // Repetitive content makes Huffman pay, so both saves get a header.
    const Bytes content = RepetitiveBytes(10000);
    ASSERT_EQ(Save(content, Lib("huffman.vff"), VyFormatHuffman), VyResultOk);
    ASSERT_EQ(Save(content, Lib("both.vff"), VyFormatHuffman | VyFormatLZJ), VyResultOk);
    Bytes huffman = ReadBytes(Native("huffman.vff"));
    Bytes both = ReadBytes(Native("both.vff"));
    ASSERT_GT(both.size(), 24u);
    EXPECT_EQ(ReadU16(both.data() + 10), VyFormatHuffman | VyFormatLZJ);
    // Once the format field is overwritten, the two files must be byte-for-byte equal, so the
    // payload and every other header byte match.
    WriteU16(both.data() + 10, VyFormatHuffman);
    EXPECT_EQ(both, huffman);
}

TEST_F(CompressedFileTest, AFlippedByteIsCaughtByVerify) {
    ASSERT_EQ(Save(RepetitiveBytes(10000), Lib("f.vff"), VyFormatLZJ), VyResultOk);
    Bytes bytes = ReadBytes(Native("f.vff"));
    // Three bytes before the end lies inside the stored block, well past the 24-byte header of a
    // 10000-byte save.
    bytes[bytes.size() - 3] ^= 0x10;
    WriteBytes(Native("f.vff"), bytes);
    VyResult result = VyResultOk;
    Load(Lib("f.vff"), true, &result);
    EXPECT_EQ(result, VyResultError);
    EXPECT_EQ(Boxes().okBoxes, 1);
}

TEST_F(CompressedFileTest, DamagedHeadersAreRefused) {
    // Each case builds a zeroed header with the magic, then sets the stored length, the format and
    // the decoded length, followed by four payload bytes.
    Bytes header(24, 0);
    std::memcpy(header.data(), "VyFF1\0", 6);
    struct Case {
        const char* what;
        uint32_t stored, decoded;
        uint16_t format;
    } cases[] = {
        {"stored size beyond the file", 1000, 1000, 0x01},
        {"uncoded sizes disagree", 4, 4000, 0x01},
        {"huge decoded size of a short block", 4, 0xFFFFFFF0u, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = header;
        WriteU32(file.data() + 6, c.stored);
        WriteU16(file.data() + 10, c.format);
        WriteU32(file.data() + 12, c.decoded);
        // Four payload bytes make the stored length 4 exact in the last two cases, so only the
        // other field is at fault there.
        file.insert(file.end(), {1, 2, 3, 4});
        WriteBytes(Native("bad.vff"), file);
        VyResult result = VyResultOk;
        EXPECT_TRUE(Load(Lib("bad.vff"), true, &result).empty());
        EXPECT_EQ(result, VyResultError);
    }
}

// The content of a compressed file becomes a memory file, so a header
// declaring more than a memory file may hold is refused before anything is
// reserved; a length within the limit that the stored block cannot give is
// refused by the decoder, also before reserving it.
TEST_F(CompressedFileTest, DeclaredLengthsBeyondTheLimitOrTheBlockAreRefused) {
    // Starts from a valid LZJ file and changes only the decoded length at offset 12.
    ASSERT_EQ(Save(RepetitiveBytes(10000), Lib("good.vff"), VyFormatLZJ), VyResultOk);
    const Bytes good = ReadBytes(Native("good.vff"));
    struct Case {
        const char* what;
        uint32_t decoded;
        const char* logged;
    } cases[] = {
        {"largest length", 0xFFFFFFFFu,
         "big.vff' ist zu groß (4294967295 Bytes entpackt, höchstens 1GB).\t\t\tVyFile.OpenFile"},
        {"one byte above the limit", VyFileMaxMemorySize + 1,
         "big.vff' ist zu groß (1073741825 Bytes entpackt, höchstens 1GB).\t\t\tVyFile.OpenFile"},
        {"within the limit, beyond the block", VyFileMaxMemorySize,
         "FEHLER: Die komprimierten Daten enden vorzeitig, es kann nicht dekomprimiert werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        WriteU32(file.data() + 12, c.decoded);
        WriteBytes(Native("big.vff"), file);
        VyResult result = VyResultOk;
        EXPECT_TRUE(Load(Lib("big.vff"), true, &result).empty());
        EXPECT_EQ(result, VyResultError);
        // Each refusal writes its own log line exactly once.
        EXPECT_EQ(CountInLog(c.logged), 1u);
    }
}

// A save that cannot be written completely reports it and leaves no cut
// file, which would read back as a plain file of the wrong content.
TEST_F(CompressedFileTest, AFailedSaveReportsAndLeavesNoFile) {
    // The test is skipped where no per-process file size limit can be set.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    const struct Case {
        const char* what;
        Bytes content;
        const char* suffix;
    } cases[] = {
        {"plain", RandomBytes(20000, 4), ""},
        {"with header, encrypted", RandomBytes(20000, 5), "?pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VyResult result = VyResultOk;
        {
            // The limit lasts only for this block, so the checks that follow can still read and
            // stat files. 1000 bytes is far below 20000 random bytes, whether they are coded or
            // not.
            FileSizeLimit full(1000);
            result = Save(c.content, Lib("cut.vff") + c.suffix, VyFormatLZJ);
        }
        EXPECT_EQ(result, VyResultError);
        // The "?pw" form writes the same cut.vff, so one existence check covers both cases.
        EXPECT_FALSE(std::filesystem::exists(Native("cut.vff")));
    }
}

// A file without the magic opens as its raw bytes.
TEST_F(CompressedFileTest, PlainFilesOpenAsTheyAre) {
    WriteBytes(Native("plain.txt"), TextBytes("just text"));
    VyResult result = VyResultError;
    EXPECT_EQ(Load(Lib("plain.txt"), true, &result), TextBytes("just text"));
    EXPECT_EQ(result, VyResultOk);
}

TEST_F(CompressedFileTest, ArchivedTargetsBecomeObjectsWithoutHeader) {
    const Bytes content = RepetitiveBytes(5000);
    VyArchive creator{};
    // Opening and closing creates the archive, so the object path below has an archive to write
    // into.
    ASSERT_EQ(creator.Open(Lib("t.vya").c_str()), VyResultOk);
    creator.Close();
    // A target of the form archive\\object becomes an archive object, and no VyFF1 header is
    // written.
    ASSERT_EQ(Save(content, Lib("t.vya") + "\\obj?pw", VyFormatHuffman), VyResultOk);
    VyArchive* archive = VyArchiveManager::Instance().OpenArchive(Lib("t.vya").c_str());
    ASSERT_NE(archive, nullptr);
    // The object's flags record the coder and the encryption in place of a header.
    EXPECT_EQ(archive->FindFile("obj", true)->flags, VyFormatHuffman | VyFormatEncrypted);
    EXPECT_EQ(ReadObject(*archive, "obj", "pw"), content);
    // The manager's archive is closed before reading back through the path form.
    VyArchiveManager::Instance().CloseArchive(archive);
    VyResult result = VyResultError;
    EXPECT_EQ(Load(Lib("t.vya") + "\\obj?pw", true, &result), content);
    EXPECT_EQ(result, VyResultOk);
}

}  // namespace
