/*
 * Tests VyFile, one object that reads and writes a disk file, a memory block or a window into
 * another open VyFile, and that reports every failure as a German line in the log book. Each test
 * opens through OpenFile or OpenMemory, moves the cursor with Seek, calls Read, Write or GetChunk,
 * and ends with one of the CloseFile forms. Along the way it checks the mode flags, size, cursor
 * and log lines. The fixture starts a fresh log book before each test and resets it after, and the
 * helpers read the rest of a file or build chunk streams with little-endian headers.
 */
#include "FeTestSupport.h"

#include <VyFileEngine/VyFile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class VirtualFile : public ::testing::Test {
protected:
    void SetUp() override { fetest::StartLogBook(); }
    void TearDown() override { fetest::ResetLogBook(); }
    // Searches the whole log book text written since SetUp, so a line logged by any earlier call
    // in the same test also counts.
    bool Logged(const std::string& text) { return fetest::ReadLogBook().find(text) != std::string::npos; }
};

// Reads from the cursor to the end: the buffer is size minus cursor bytes, e.g. 3 bytes for a
// 4-byte window with the cursor at 1. An empty rest skips the read, because Read rejects a length
// of 0.
std::string ReadAll(VyFile& file) {
    std::string out(file.GetSize() - file.GetCursor(), '\0');
    if (!out.empty()) {
        EXPECT_EQ(file.Read(out.data(), static_cast<int>(out.size())), VyResultOk);
    }
    return out;
}

// Appends an 8-byte chunk header, the id then the data size, each as 4 bytes least significant
// first, followed by the data; id 1 with "abc" gives 01 00 00 00 03 00 00 00 a b c, 11 bytes in
// all.
void AppendChunk(std::string& out, std::uint32_t id, const std::string& data) {
    const std::uint32_t size = static_cast<std::uint32_t>(data.size());
    for (std::uint32_t value : {id, size})
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
    out += data;
}

// A missing name and a zero-byte file fail alike, and both leave the same pair of log lines: the
// raw open reports the file invalid, then OpenFile reports it cannot open it as a raw file.
TEST_F(VirtualFile, MissingOrEmptyFilesDoNotOpenForReading) {
    fetest::WriteWholeFile("empty.bin", "");
    for (const char* name : {"missing.bin", "empty.bin"}) {
        VyFile file;
        EXPECT_EQ(file.OpenFile(name, VyFileModeRead), VyResultError) << name;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(Logged(std::string("FEHLER: Die Datei '") + name + "' ist ungültig.\t\t\tVyFile.OpenRawFile"));
        EXPECT_TRUE(Logged(std::string("FEHLER: Die Datei ") + name +
                           " kann nicht als 'rohe' Datei geöffnet werden.\t\t\tVyFile.OpenFile"));
    }
    VyFile file;
    EXPECT_EQ(file.OpenFile(nullptr, VyFileModeRead), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Der Pointer pcFileName zeigt auf Null.\t\t\tVyFile.OpenFile"));
}

TEST_F(VirtualFile, ReadingSeekingAndTheEndOfTheFile) {
    fetest::WriteWholeFile("ten.bin", "0123456789");
    VyFile file;
    ASSERT_EQ(file.OpenFile("ten.bin", VyFileModeRead), VyResultOk);
    EXPECT_TRUE(Logged("INFO: Die Datei 'ten.bin' wird geöffnet.\n"));
    // A plain read adds the Disk flag to the requested mode and reads through the handle, so no
    // memory buffer exists.
    EXPECT_EQ(file.GetMode(), VyFileModeDisk | VyFileModeRead);
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_NE(file.GetFile(), nullptr);
    EXPECT_EQ(file.GetBuffer(), nullptr);

    char buffer[16] = {};
    EXPECT_EQ(file.Seek(0, VyVFileSeekEnd), VyResultOk);  // the last byte, not past it
    EXPECT_EQ(file.GetCursor(), 9u);
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.Read(buffer, 1), VyResultOk);
    EXPECT_EQ(buffer[0], '9');
    EXPECT_TRUE(file.IsEOF());
    // Seek from the end counts offset 0 as the last byte, so the position is size minus 1 plus the
    // offset: -10 gives 9 - 10 = -1, below the range 0 to 10 that the log line quotes.
    EXPECT_EQ(file.Seek(-10, VyVFileSeekEnd), VyResultError);  // one before the first byte
    EXPECT_EQ(file.GetCursor(), 10u);
    EXPECT_TRUE(Logged("FEHLER: Der Dateicursor hat einen ungültigen Wert (-1/0-10).\t\t\tVyFile.Seek"));
    // Offset 1 from the end lands on 10, the size itself, which Seek accepts and which counts as
    // the end of the file.
    EXPECT_EQ(file.Seek(1, VyVFileSeekEnd), VyResultOk);
    EXPECT_TRUE(file.IsEOF());

    // 3 from the start plus 2 from the cursor puts the cursor on 5, leaving the five bytes 5 to 9.
    EXPECT_EQ(file.Seek(3, VyVFileSeekBegin), VyResultOk);
    EXPECT_EQ(file.Seek(2, VyVFileSeekCurrent), VyResultOk);
    EXPECT_EQ(file.Read(buffer, 5), VyResultOk);  // exactly what is left
    EXPECT_EQ(std::string(buffer, 5), "56789");
    // Back 6 from 10 is 4, so 6 bytes remain and the 7-byte read below fails.
    EXPECT_EQ(file.Seek(-6, VyVFileSeekCurrent), VyResultOk);
    EXPECT_EQ(file.Read(buffer, 7), VyResultError);  // one more than is left
    EXPECT_TRUE(Logged("FEHLER: Es können keine '7' Bytes gelesen werdem.\t\t\tVyFile.Read"));
    EXPECT_EQ(file.Read(buffer, 0), VyResultError);
    EXPECT_EQ(file.Read(nullptr, 1), VyResultError);
    EXPECT_EQ(file.GetCursor(), 4u);  // failed reads leave the cursor
    // Unlike a failed read, a failed seek leaves the cursor at the size: it was 4 before and is 10
    // after.
    EXPECT_EQ(file.Seek(11, VyVFileSeekBegin), VyResultError);
    EXPECT_EQ(file.GetCursor(), 10u);
    // A file opened only for reading refuses writes, and the log line names the file.
    EXPECT_EQ(file.Write("x", 1), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Die Datei 'ten.bin' wurde nicht zum Schreiben geöffnet.\t\t\tVyFile.Write"));
    EXPECT_EQ(file.CloseFile(), VyResultOk);
    EXPECT_FALSE(file.IsOpen());
    // Closing clears the mode flags to 0.
    EXPECT_EQ(file.GetMode(), 0u);
}

// A disk file that shrinks after opening must not hand out whatever the
// caller's buffer held before: the read fails and says so in the log book.
TEST_F(VirtualFile, AFileThatShrankAfterOpeningFailsTheRead) {
    fetest::WriteWholeFile("shrinks.bin", "0123456789");
    VyFile file;
    ASSERT_EQ(file.OpenFile("shrinks.bin", VyFileModeRead), VyResultOk);
    // The file is cut to 4 bytes outside VyFile; the size recorded at open stays 10.
    fs::resize_file("shrinks.bin", 4);
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(file.Read(buffer, 10), VyResultError);
    // The log line gives the count the disk actually delivered against the count asked for.
    EXPECT_TRUE(Logged("FEHLER: Es konnten nur '4' von '10' Bytes gelesen werden.\t\t\tVyFile.Read"));
    EXPECT_EQ(file.GetCursor(), 0u);  // a failed read leaves the cursor
    // Seeking to 6 is still allowed because the check uses the size of 10 taken at open, not the
    // shortened file.
    EXPECT_EQ(file.Seek(6, VyVFileSeekBegin), VyResultOk);
    EXPECT_EQ(file.Read(buffer, 2), VyResultError);  // wholly past the new end
    EXPECT_TRUE(Logged("FEHLER: Es konnten nur '0' von '2' Bytes gelesen werden.\t\t\tVyFile.Read"));
    EXPECT_EQ(file.Seek(0, VyVFileSeekBegin), VyResultOk);
    EXPECT_EQ(file.Read(buffer, 4), VyResultOk);  // what is still there reads as before
    EXPECT_EQ(std::string(buffer, 4), "0123");
    file.CloseFile();
}

TEST_F(VirtualFile, CopyModeReadsFromMemory) {
    fetest::WriteWholeFile("copy.bin", "abcdef");
    VyFile file;
    // Copy mode loads the whole file at open, adds the Memory flag and drops the disk handle, so
    // later reads come from the buffer.
    ASSERT_EQ(file.OpenFile("copy.bin", VyFileModeRead | VyFileModeCopy), VyResultOk);
    EXPECT_EQ(file.GetMode(), VyFileModeDisk | VyFileModeRead | VyFileModeCopy | VyFileModeMemory);
    EXPECT_TRUE(file.IsMemoryUsed());
    EXPECT_EQ(file.GetFile(), nullptr);
    ASSERT_NE(file.GetBuffer(), nullptr);
    EXPECT_EQ(std::memcmp(file.GetBuffer(), "abcdef", 6), 0);
    // A file already in memory answers a second copy request with VyResultAlready instead of
    // loading again.
    EXPECT_EQ(file.CopyToMemory(), VyResultAlready);
    EXPECT_EQ(ReadAll(file), "abcdef");
}

TEST_F(VirtualFile, WritesAreFlushedIn65535BytePieces) {
    // Ten bytes more than one flush piece, so one full piece reaches the disk during the writes
    // and the last 10 only at the close.
    const std::vector<char> bytes(VyFileWriteFlushSize + 10, 'w');
    // The directory must be missing so the open proves it is created; the backslash in the name
    // becomes a directory separator on disk.
    fs::remove_all("sub");
    VyFile file;
    ASSERT_EQ(file.OpenFile("sub\\written.bin", VyFileModeWrite), VyResultOk);  // a missing file is created
    const fs::path onDisk = "sub/written.bin";
    // One byte short of a full piece stays in the buffer; the next byte fills it to exactly
    // VyFileWriteFlushSize and it is written at once.
    EXPECT_EQ(file.Write(bytes.data(), static_cast<int>(VyFileWriteFlushSize - 1)), VyResultOk);
    EXPECT_EQ(fs::file_size(onDisk), 0u);  // still buffered
    EXPECT_EQ(file.Write(bytes.data(), 1), VyResultOk);
    EXPECT_EQ(fs::file_size(onDisk), VyFileWriteFlushSize);  // one full piece went out at once
    EXPECT_EQ(file.Write(bytes.data(), 10), VyResultOk);
    EXPECT_EQ(fs::file_size(onDisk), VyFileWriteFlushSize);
    EXPECT_EQ(file.GetSize(), 0u);  // writes through the disk handle change neither size nor cursor
    EXPECT_EQ(file.GetCursor(), 0u);
    EXPECT_EQ(file.Write(nullptr, 1), VyResultError);
    EXPECT_EQ(file.Write(bytes.data(), 0), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Die angegebene Größe '0' ist ungültig.\t\t\tVyFile.Write"));
    EXPECT_EQ(file.CloseFile(), VyResultOk);
    // Closing flushes the 10 bytes still buffered.
    EXPECT_EQ(fs::file_size(onDisk), VyFileWriteFlushSize + 10);
}

TEST_F(VirtualFile, LargeWritesCrossSeveralPieces) {
    std::string content;
    // Bytes of i * 7 truncated to char, so the content is not one repeated value and a misplaced
    // piece would show.
    for (int i = 0; i < 200000; ++i) content.push_back(static_cast<char>(i * 7));
    VyFile file;
    ASSERT_EQ(file.OpenFile("large.bin", VyFileModeWrite), VyResultOk);
    ASSERT_EQ(file.Write(content.data(), 1000), VyResultOk);
    // The second write of 199000 bytes meets a buffer holding 1000: 200000 bytes in all make three
    // full pieces of 65535, 196605 bytes, and a remainder of 3395 written at the close.
    ASSERT_EQ(file.Write(content.data() + 1000, static_cast<int>(content.size() - 1000)), VyResultOk);
    ASSERT_EQ(file.CloseFile(), VyResultOk);
    EXPECT_EQ(fetest::ReadWholeFile("large.bin"), content);
}

TEST_F(VirtualFile, ReadWriteAppendsAndWritesTheWholeContentBack) {
    fetest::WriteWholeFile("rw.bin", "0123456789");
    VyFile file;
    ASSERT_EQ(file.OpenFile("rw.bin", VyFileModeReadWrite), VyResultOk);
    // Read-write implies Copy and Memory: the content is loaded and the cursor starts at the end,
    // 10, so the first write appends.
    EXPECT_EQ(file.GetMode(), VyFileModeDisk | VyFileModeReadWrite | VyFileModeCopy | VyFileModeMemory);
    EXPECT_EQ(file.GetCursor(), 10u);
    EXPECT_EQ(file.Write("abcde", 5), VyResultOk);
    // The new size of 10 + 5 = 15 exists in memory only.
    EXPECT_EQ(file.GetSize(), 15u);
    EXPECT_EQ(fetest::ReadWholeFile("rw.bin"), "0123456789");  // untouched until the close
    EXPECT_EQ(file.Seek(0, VyVFileSeekBegin), VyResultOk);
    EXPECT_EQ(file.Write("X", 1), VyResultOk);  // changes in place
    EXPECT_EQ(file.CloseFile(), VyResultOk);
    // The close writes the whole buffer back over the file, with the overwrite at 0 and the five
    // appended bytes.
    EXPECT_EQ(fetest::ReadWholeFile("rw.bin"), "X123456789abcde");
}

TEST_F(VirtualFile, MemoryFilesAndTheirLimit) {
    char block[8] = "memory!";
    VyFile file;
    // Without copying, the VyFile works on the caller's block itself and reports copy mode 0.
    ASSERT_EQ(file.OpenMemory(block, 7, false), VyResultOk);
    EXPECT_EQ(file.GetBuffer(), block);
    EXPECT_EQ(file.GetCopyMode(), 0u);
    EXPECT_EQ(file.CopyToMemory(), VyResultAlready);
    EXPECT_EQ(ReadAll(file), "memory!");
    EXPECT_EQ(file.CloseFile(), VyResultOk);
    // Reading and closing leave the caller's block unchanged.
    EXPECT_STREQ(block, "memory!");

    // The limit is checked before anything is allocated or touched, so a
    // small block can stand in for the gigabyte.
    EXPECT_EQ(file.OpenMemory(block, VyFileMaxMemorySize, false), VyResultOk);
    EXPECT_EQ(file.GetSize(), VyFileMaxMemorySize);
    EXPECT_EQ(file.CloseFile(), VyResultOk);
    // One byte over VyFileMaxMemorySize fails whether or not a copy is asked for.
    EXPECT_EQ(file.OpenMemory(block, VyFileMaxMemorySize + 1, false), VyResultError);
    EXPECT_EQ(file.OpenMemory(block, VyFileMaxMemorySize + 1, true), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Der angegebene Speichergröße ist zu hoch (>1GB).\t\t\tVyFile.OpenMemory"));
    EXPECT_EQ(file.OpenMemory(nullptr, 1, true), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Der Pointer 'pMem' weist auf Null.\t\t\tVyFile.OpenMemory"));
}

TEST_F(VirtualFile, MemoryWritesGrowExactlyAndLeaveTheCallersBlockAlone) {
    char block[4] = {'a', 'b', 'c', 'd'};
    VyFile file;
    ASSERT_EQ(file.OpenMemory(block, 4, false), VyResultOk);
    ASSERT_EQ(file.Seek(2, VyVFileSeekBegin), VyResultOk);
    EXPECT_EQ(file.Write("XYZ", 3), VyResultOk);  // passes the end: the file takes its own copy
    // The copy is sized exactly to the new end: cursor 2 plus 3 bytes gives 5.
    EXPECT_EQ(file.GetSize(), 5u);
    EXPECT_EQ(std::string(block, 4), "abcd");
    EXPECT_NE(file.GetBuffer(), static_cast<void*>(block));
    char out[5];
    // CloseFile with a buffer copies the file's size bytes into it, so out must hold at least 5.
    EXPECT_EQ(file.CloseFile(out), VyResultOk);
    EXPECT_EQ(std::string(out, 5), "abXYZ");

    // With copying asked for, writes change the VyFile's copy from the start: "12" over "ab" gives
    // "12cd".
    ASSERT_EQ(file.OpenMemory(block, 4, true), VyResultOk);
    EXPECT_EQ(file.Write("12", 2), VyResultOk);  // inside the copy
    // Offset 1 from the end is 4, the size, so the next byte appends.
    EXPECT_EQ(file.Seek(1, VyVFileSeekEnd), VyResultOk);
    EXPECT_EQ(file.Write("!", 1), VyResultOk);
    EXPECT_EQ(file.GetSize(), 5u);
    EXPECT_EQ(std::string(static_cast<char*>(file.GetBuffer()), 5), "12cd!");
    // A null return buffer is refused and logged.
    EXPECT_EQ(file.CloseFile(nullptr), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Der Rückgabespeicher wurde nicht gesetzt.\t\t\tVyFile.CloseFile"));
    EXPECT_EQ(file.CloseFile(), VyResultOk);
}

// Chunks inside a sub-file that starts after 4 bytes of the primary.
std::string ChunkedContent() {
    // Inside the window, chunk 1 starts at 0 and takes 8 + 3 = 11 bytes, chunk 2 starts at 11 and
    // takes 10, and chunk 3 starts at 21 with its data at 29.
    std::string content = "skip";
    AppendChunk(content, 1, "abc");
    AppendChunk(content, 2, "xy");
    AppendChunk(content, 3, "last");
    return content;
}

TEST_F(VirtualFile, ChunksOfASubFileOverMemoryAndDisk) {
    const std::string content = ChunkedContent();
    fetest::WriteWholeFile("chunks.bin", content);
    std::string block = content;
    // The same window checks run once over a memory primary and once over a disk primary.
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "disk primary" : "memory primary");
        VyFile primary;
        if (onDisk)
            ASSERT_EQ(primary.OpenFile("chunks.bin", VyFileModeRead), VyResultOk);
        else
            ASSERT_EQ(primary.OpenMemory(block.data(), static_cast<unsigned>(block.size()), false), VyResultOk);
        VyFile window;
        // The window starts 4 bytes into the primary and covers the rest, so its offset 0 is the
        // first chunk header.
        ASSERT_EQ(window.OpenFile(&primary, 4, static_cast<unsigned>(content.size() - 4)), VyResultOk);
        // Cursor 3 lies inside chunk 1's header, yet the lookups below still find chunks 2 and 3.
        ASSERT_EQ(window.Seek(3, VyVFileSeekBegin), VyResultOk);

        char out[8] = {};
        // With the last argument true, the cursor is put back where it was once the chunk data is
        // copied out.
        EXPECT_EQ(window.GetChunk(2, out, true), VyResultOk);
        EXPECT_EQ(std::string(out, 2), "xy");
        EXPECT_EQ(window.GetCursor(), 3u);  // restored
        // An id that no chunk carries returns NotFound and also leaves the cursor at 3.
        EXPECT_EQ(window.GetChunk(9, out, false), VyResultNotFound);
        EXPECT_EQ(window.GetCursor(), 3u);
        // With false, the cursor is left on the first data byte of the found chunk.
        EXPECT_EQ(window.GetChunk(3, out, false), VyResultOk);
        EXPECT_EQ(std::string(out, 4), "last");
        EXPECT_EQ(window.GetCursor(), 8u + 3u + 8u + 2u + 8u);  // first data byte of chunk 3
        // A null output buffer is rejected.
        EXPECT_EQ(window.GetChunk(1, nullptr, false), VyResultError);

        EXPECT_EQ(window.CloseFile(), VyResultOk);
        char head[4];
        ASSERT_EQ(primary.Seek(0, VyVFileSeekBegin), VyResultOk);  // the primary is still usable
        EXPECT_EQ(primary.Read(head, 4), VyResultOk);
        EXPECT_EQ(std::string(head, 4), "skip");
        EXPECT_EQ(primary.CloseFile(), VyResultOk);
    }
}

TEST_F(VirtualFile, DamagedChunkSizesStopAtTheEnd) {
    std::string content;
    AppendChunk(content, 1, "ab");
    content += std::string("\x07\x00\x00\x00\xff\xff\xff\x7f", 8);  // claims 2 GiB of data
    VyFile file;
    ASSERT_EQ(file.OpenMemory(content.data(), static_cast<unsigned>(content.size()), false), VyResultOk);
    char out[4];
    // Looking for id 5 has to pass chunk 7 by seeking over its claimed data; that seek fails at
    // the end of the 18 bytes, and the search ends with NotFound.
    EXPECT_EQ(file.GetChunk(5, out, true), VyResultNotFound);
    EXPECT_TRUE(Logged("VyFile.Seek"));
    // Id 7 is found, so the failed data read makes this an error rather than NotFound.
    EXPECT_EQ(file.GetChunk(7, out, true), VyResultError);  // its data cannot be read
    EXPECT_TRUE(Logged("FEHLER: Fehler beim Lesen des gesuchten Chunks.\t\t\tVyFile.GetChunk"));
    // Restoring the cursor still brings it back to 0 after the failure.
    EXPECT_EQ(file.GetCursor(), 0u);
}

TEST_F(VirtualFile, GrowingASubFileNeverReallocatesThePrimary) {
    // Runs once with the primary using the caller's block and once with the primary holding its
    // own copy.
    for (bool primaryCopies : {false, true}) {
        char block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
        VyFile primary;
        ASSERT_EQ(primary.OpenMemory(block, 6, primaryCopies), VyResultOk);
        VyFile window;
        // The window covers "cde", bytes 2 to 4 of the primary.
        ASSERT_EQ(window.OpenFile(&primary, 2, 3), VyResultOk);
        ASSERT_EQ(window.Seek(1, VyVFileSeekBegin), VyResultOk);
        EXPECT_EQ(window.Write("XYZ", 3), VyResultOk);  // passes the window's end
        // From cursor 1, three bytes end at 4, one past the window's 3, and the window now holds
        // its own 4-byte copy.
        EXPECT_EQ(window.GetSize(), 4u);
        EXPECT_EQ(window.GetCursor(), 4u);
        EXPECT_EQ(std::string(static_cast<char*>(window.GetBuffer()), 4), "cXYZ");
        EXPECT_EQ(window.CloseFile(), VyResultOk);  // releases its own copy
        // Neither the caller's block nor the primary's content took the write.
        EXPECT_EQ(std::string(block, 6), "abcdef");
        char all[6];
        // The primary's cursor is still 0, or reading all 6 bytes would fail.
        ASSERT_EQ(primary.Read(all, 6), VyResultOk);
        EXPECT_EQ(std::string(all, 6), "abcdef");
    }
}

TEST_F(VirtualFile, SubFileBoundsAreChecked) {
    char block[10] = {};
    VyFile primary;
    ASSERT_EQ(primary.OpenMemory(block, 10, false), VyResultOk);
    VyFile window;
    // A start past the primary's 10 bytes fails.
    EXPECT_EQ(window.OpenFile(&primary, 11, 0), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Der Anfangspunkt '11' für die Datei ist ungültig.\t\t\tVyFile.OpenFile"));
    // Start plus size must not pass the primary's end: 5 + 6 = 11 fails, 5 + 5 = 10 is allowed.
    EXPECT_EQ(window.OpenFile(&primary, 5, 6), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Die Größe '6' für die Datei ist größer als die Ausgangsdatei.\t\t\tVyFile.OpenFile"));
    EXPECT_EQ(window.OpenFile(&primary, 5, 5), VyResultOk);
    VyFile closed;
    // A VyFile that was never opened cannot serve as a primary.
    EXPECT_EQ(window.OpenFile(&closed, 0, 0), VyResultError);
    EXPECT_TRUE(Logged("FEHLER: Die primäre Datei ist ungültig.\t\t\tVyFile.OpenFile"));
}

TEST_F(VirtualFile, SubFileCopyDoesNotCloseThePrimary) {
    fetest::WriteWholeFile("shared.bin", "0123456789");
    VyFile primary;
    ASSERT_EQ(primary.OpenFile("shared.bin", VyFileModeRead), VyResultOk);
    VyFile window;
    ASSERT_EQ(window.OpenFile(&primary, 2, 4), VyResultOk);
    // Copying a window loads just its 4 bytes from offset 2, and the cursor stays at 0.
    ASSERT_EQ(window.CopyToMemory(), VyResultOk);
    EXPECT_EQ(window.GetCursor(), 0u);
    EXPECT_EQ(ReadAll(window), "2345");
    // Closing the window leaves the disk primary open with its cursor at 0, so all 10 bytes read.
    EXPECT_EQ(window.CloseFile(), VyResultOk);
    EXPECT_EQ(ReadAll(primary), "0123456789");
}

// A window whose primary was opened with write access keeps its cursor when
// copied, but the copy holds only the window's bytes.
TEST_F(VirtualFile, CopiedWindowWithWriteAccessStaysInsideItsCopy) {
    fetest::WriteWholeFile("window.bin", "0123456789");
    VyFile primary;
    ASSERT_EQ(primary.OpenFile("window.bin", VyFileModeRead | VyFileModeWrite), VyResultOk);
    VyFile window;
    ASSERT_EQ(window.OpenFile(&primary, 2, 4), VyResultOk);
    ASSERT_EQ(window.Seek(1, VyVFileSeekBegin), VyResultOk);
    // The cursor stays at 1 through the copy.
    ASSERT_EQ(window.CopyToMemory(), VyResultOk);
    EXPECT_EQ(window.GetCursor(), 1u);
    EXPECT_EQ(ReadAll(window), "345");
    char out[4];
    // Closing into a buffer returns the window's 4 bytes, not the primary's 10.
    EXPECT_EQ(window.CloseFile(out), VyResultOk);
    EXPECT_EQ(std::string(out, 4), "2345");
    EXPECT_EQ(ReadAll(primary), "0123456789");
}

std::size_t OpenDescriptors() {
    // Counts the entries in /proc/self/fd; the iterator's own descriptor is in every count, so
    // differences between counts still reflect the file's handles.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Only the write-back handle of a read-write file outlives the copy; a
// handle opened for plain writing is closed like any other.
TEST_F(VirtualFile, CopyingKeepsNoHandleWithoutAWriteBack) {
#if defined(_WIN32)
    GTEST_SKIP() << "counts descriptors in /proc/self/fd";
#endif
    const std::size_t before = OpenDescriptors();
    for (unsigned mode :
         {VyFileModeWrite | VyFileModeReadWrite | VyFileModeCopy, VyFileModeWrite | VyFileModeReadWrite}) {
        VyFile file;
        ASSERT_EQ(file.OpenFile("handles.bin", mode), VyResultOk);
        // The result is not checked; the test needs only that the data ends up in memory and that
        // no descriptor is left after the close.
        file.CopyToMemory();
        EXPECT_TRUE(file.IsMemoryUsed());
        EXPECT_EQ(file.CloseFile(), VyResultOk);
        EXPECT_EQ(OpenDescriptors(), before) << "mode " << mode;
    }
    fetest::WriteWholeFile("handles.bin", "0123456789");
    VyFile readWrite;
    ASSERT_EQ(readWrite.OpenFile("handles.bin", VyFileModeReadWrite), VyResultOk);
    EXPECT_EQ(OpenDescriptors(), before + 1);  // kept for the write-back
    EXPECT_EQ(readWrite.CloseFile(), VyResultOk);
    // Closing writes back and releases that last handle.
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(VirtualFile, ClosingVariants) {
    VyFile never;
    EXPECT_EQ(never.CloseFile(), VyResultOk);  // closed files close quietly
    // Closing an unopened file logs nothing, not even a never-opened message.
    EXPECT_FALSE(Logged("Datei wurde nie geöffnet"));

    fetest::WriteWholeFile("fmt.bin", "content");
    VyFile file;
    ASSERT_EQ(file.OpenFile("fmt.bin", VyFileModeRead), VyResultOk);
    char password[] = "pw";
    // A password and format on close apply only to archive objects: a disk file gets a warning and
    // still closes with VyResultOk.
    EXPECT_EQ(file.CloseFile(password, VyFormatHuffman), VyResultOk);
    EXPECT_TRUE(Logged(
        "WARNUNG: Die Datei ist nicht aus einem Archiv, und kann nicht formatiert werden.\t\t\tVyFile.CloseFile"));
    EXPECT_FALSE(file.IsOpen());

    ASSERT_EQ(file.OpenFile("fmt.bin", VyFileModeRead), VyResultOk);
    char out[7];
    EXPECT_EQ(file.CloseFile(out), VyResultOk);  // a disk file is copied in first
    EXPECT_EQ(std::string(out, 7), "content");
}

TEST_F(VirtualFile, OverlongNamesAreRejected) {
    const std::string longName(300, 'n');
    VyFile file;
    // 300 characters fail; the limit of 255 is inclusive, as the next open shows.
    EXPECT_EQ(file.OpenFile(longName.c_str(), VyFileModeWrite), VyResultError);
    EXPECT_TRUE(Logged("ist zu lang (maximal 255 Zeichen).\t\t\tVyFile.OpenFile"));
    const std::string longest(255, 'n');
    EXPECT_EQ(file.OpenFile(longest.c_str(), VyFileModeWrite), VyResultOk);
    EXPECT_EQ(file.CloseFile(), VyResultOk);
}

TEST_F(VirtualFile, DamagedArchivesFailWithoutShowingThePassword) {
    fetest::WriteWholeFile("pack.vya", "not an archive");  // the open fails in the archive
    VyFile file;
    // The name is the archive path, a backslash-separated path inside it, and the password after
    // '?'.
    EXPECT_EQ(file.OpenFile("pack.vya\\inner\\object.txt?topsecret", VyFileModeRead), VyResultError);
    const std::string book = fetest::ReadLogBook();
    EXPECT_NE(book.find("INFO: Die Datei 'pack.vya\\inner\\object.txt' wird aus einem Archiv gelesen."),
              std::string::npos);
    EXPECT_NE(book.find("FEHLER: Die Datei pack.vya\\inner\\object.txt kann nicht als 'Archivobjekt' geöffnet werden."),
              std::string::npos);
    // The password never reaches the log book; the logged names stop before the '?'.
    EXPECT_EQ(book.find("topsecret"), std::string::npos);
}

TEST_F(VirtualFile, AbsolutePathsOpenAsGiven) {
    fetest::WriteWholeFile("abs.bin", "absolute");
    // The library form of the current directory uses backslashes; a second copy with forward
    // slashes is tried too.
    const std::string name = fetest::CurrentDirectoryAsLibraryPath() + "\\abs.bin";
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    for (const std::string& given : {name, slashed}) {
        VyFile file;
        ASSERT_EQ(file.OpenFile(given.c_str(), VyFileModeRead), VyResultOk) << given;
        EXPECT_EQ(ReadAll(file), "absolute");
        // Either spelling is reported back in the backslash form.
        EXPECT_STREQ(file.GetName(), name.c_str());
    }
}

}  // namespace
