// Unix attributes (file type and permission bits) in the entries' reserved
// field: kept through every kind of rewrite, and absent from archives that
// never set them.
#include "ArchiveTestSupport.h"

#include <algorithm>

using namespace archivetest;
using namespace vyfe::archive;

namespace {

// Adds helpers that read and set the Unix attributes of one entry, and that read the raw reserved
// fields straight from the archive file on disk.
class ArchiveAttributesTest : public ArchiveTest {
protected:
    // Looks the entry up by name. A missing entry gives 0xFFFF, which matches neither 0 nor any
    // mode below, so a lost object fails the check instead of passing as "no attributes".
    static uint16_t ModeOf(VyArchive& archive, const char* name) {
        VyArchiveDataHeader* entry = archive.FindFile(name, true);
        return entry != nullptr ? archive.GetAttributes(entry) : 0xFFFF;
    }
    // On a failure the ASSERTs end only this helper. The calling test goes on and fails at its
    // later checks.
    static void Set(VyArchive& archive, const char* name, uint16_t mode) {
        VyArchiveDataHeader* entry = archive.FindFile(name, true);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_EQ(archive.SetAttributes(entry, mode), VyResultOk) << name;
    }
    // The raw reserved field of every entry in the file on disk.
    std::vector<uint32_t> ReservedFields(const std::string& archive) {
        // Reads the whole file. The 32-bit value after the six magic bytes is treated as the table
        // size, which is the entry count times VyArchiveEntrySize (three entries give a count of
        // 3).
        const Bytes bytes = ReadBytes(Native(archive));
        const uint32_t count = ReadU32(bytes.data() + 6) / VyArchiveEntrySize;
        std::vector<uint32_t> fields;
        for (uint32_t i = 0; i < count; ++i)
            fields.push_back(ReadU32(bytes.data() + VyArchiveHeaderSize + i * VyArchiveEntrySize + 46));
        return fields;
    }
};

// Each mode joins a type constant with permission bits. 04711 also carries the setuid bit, so the
// high permission bits are checked too.
constexpr uint16_t kExecutable = VyModeRegular | 0755;
constexpr uint16_t kLink = VyModeSymlink | 0777;
constexpr uint16_t kDirectory = VyModeDirectory | 0750;
constexpr uint16_t kSetuidFile = VyModeRegular | 04711;

TEST_F(ArchiveAttributesTest, SurviveBatchRenameReformatAndRewrites) {
    const Bytes script = TextBytes("#!/bin/sh\necho the oak\n");
    const Bytes target = TextBytes("../bin/run.sh");
    const Bytes plain = RepetitiveBytes(4000);
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("attr.vya").c_str()), VyResultOk);
    // Inside the batch the writes and the Set calls stay pending. FinishBatchSave must store both
    // the objects and their attributes.
    archive.BeginBatchSave();
    ASSERT_EQ(
        archive.WriteFile("bin\\run.sh", nullptr, script.data(), static_cast<unsigned>(script.size()), VyFormatLZJ),
        VyResultOk);
    ASSERT_EQ(archive.WriteFile("lib\\current", nullptr, target.data(), static_cast<unsigned>(target.size()), 0),
              VyResultOk);
    ASSERT_EQ(archive.WriteFile("lib\\setuid", nullptr, script.data(), static_cast<unsigned>(script.size()), 0),
              VyResultOk);
    ASSERT_EQ(archive.WriteFile("plain.txt", nullptr, plain.data(), static_cast<unsigned>(plain.size()), VyFormatLZJ),
              VyResultOk);
    // Requires an entry for "empty", so that the directory mode can be set on it below.
    ASSERT_NE(archive.FindFile("empty\\", false), nullptr);
    Set(archive, "bin\\run.sh", kExecutable);
    Set(archive, "lib\\current", kLink);
    Set(archive, "lib\\setuid", kSetuidFile);
    Set(archive, "empty", kDirectory);
    // "bin" was never written itself; it exists as the parent of bin\run.sh and still takes its
    // own directory mode.
    Set(archive, "bin", VyModeDirectory | 0700);
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);

    // the end of the batch stored them, in the documented layout
    EXPECT_EQ(ModeOf(archive, "bin\\run.sh"), kExecutable);
    EXPECT_EQ(ModeOf(archive, "lib\\current"), kLink);
    EXPECT_EQ(ModeOf(archive, "lib\\setuid"), kSetuidFile);
    EXPECT_EQ(ModeOf(archive, "empty"), kDirectory);
    // An object whose mode was never set reads back as 0, not as a default mode.
    EXPECT_EQ(ModeOf(archive, "plain.txt"), 0);
    const std::vector<uint32_t> fields = ReservedFields("attr.vya");
    // On disk the field holds bit 31 as a marker plus the mode, e.g. 0x80000000 | (VyModeRegular |
    // 0755).
    EXPECT_EQ(std::count(fields.begin(), fields.end(), 0x80000000u | kExecutable), 1);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), 0x80000000u | kLink), 1);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), 0u), 2);  // plain.txt and lib

    // a rename (of an object and of a directory) moves them along
    ASSERT_EQ(archive.RenameFile(archive.FindFile("bin\\run.sh", true), "tools\\run.sh"), VyResultOk);
    ASSERT_EQ(archive.RenameFile(archive.FindFile("empty", true), "hollow"), VyResultOk);
    ASSERT_EQ(archive.RewriteArchive(nullptr), VyResultOk);
    EXPECT_EQ(ModeOf(archive, "tools\\run.sh"), kExecutable);
    EXPECT_EQ(ModeOf(archive, "hollow"), kDirectory);
    // "bin" keeps its mode even though its only object has moved out of it.
    EXPECT_EQ(ModeOf(archive, "bin"), VyModeDirectory | 0700);

    // a reformat, new content for an object and a deletion elsewhere keep them
    ASSERT_EQ(archive.ReformatFile(archive.FindFile("lib\\current", true), VyFormatHuffman, nullptr, nullptr),
              VyResultOk);
    ASSERT_EQ(archive.WriteFile("lib\\setuid", nullptr, plain.data(), static_cast<unsigned>(plain.size()), VyFormatLZJ),
              VyResultOk);
    ASSERT_EQ(archive.DeleteFile("plain.txt"), VyResultOk);
    archive.Close();

    // A fresh object proves the modes were read back from disk, not kept in memory.
    VyArchive again{};
    ASSERT_EQ(again.Open(Lib("attr.vya").c_str()), VyResultOk);
    EXPECT_EQ(ModeOf(again, "tools\\run.sh"), kExecutable);
    EXPECT_EQ(ModeOf(again, "lib\\current"), kLink);
    EXPECT_EQ(ModeOf(again, "lib\\setuid"), kSetuidFile);
    EXPECT_EQ(ModeOf(again, "hollow"), kDirectory);
    EXPECT_EQ(ReadObject(again, "lib\\current"), target);
    EXPECT_EQ(ReadObject(again, "tools\\run.sh"), script);
    // mode 0 removes them again
    Set(again, "tools\\run.sh", 0);
    ASSERT_EQ(again.RewriteArchive(nullptr), VyResultOk);
    EXPECT_EQ(ModeOf(again, "tools\\run.sh"), 0);
    again.Close();
}

// With no SetAttributes call, every reserved field stays 0 through writes, a rename and a rewrite.
// This includes the directories "a" and "d", which come only from the object paths.
TEST_F(ArchiveAttributesTest, ArchiveWithoutThemIsWrittenAndReadAsBefore) {
    const Bytes content = RepetitiveBytes(1000);
    VyArchive archive{};
    ASSERT_EQ(archive.Open(Lib("old.vya").c_str()), VyResultOk);
    ASSERT_EQ(archive.WriteFile("a\\b.txt", nullptr, content.data(), 1000, VyFormatLZJ), VyResultOk);
    ASSERT_EQ(archive.WriteFile("c.txt", nullptr, content.data(), 1000, 0), VyResultOk);
    ASSERT_EQ(archive.RenameFile(archive.FindFile("c.txt", true), "d\\c.txt"), VyResultOk);
    ASSERT_EQ(archive.RewriteArchive(nullptr), VyResultOk);
    EXPECT_EQ(ModeOf(archive, "a\\b.txt"), 0);
    EXPECT_EQ(ModeOf(archive, "a"), 0);
    archive.Close();
    for (uint32_t field : ReservedFields("old.vya")) EXPECT_EQ(field, 0u);
}

// Fields another writer might have left: only the exact marked shape, with a
// type that fits the entry, counts as attributes.
TEST_F(ArchiveAttributesTest, OnlyMarkedFieldsThatFitTheEntryCount) {
    // A raw reserved field, whether the entry is a directory, and the mode GetAttributes should
    // report for it.
    struct Case {
        uint32_t field;
        bool directory;
        uint16_t expected;
    };
    // Only bit 31 set, bits 16-30 clear, and a type matching the entry kind count. For example
    // 0x800081ED is the marker plus regular 0755, while the same value on a directory gives 0.
    const Case cases[] = {
        {0x00000000u, false, 0},
        {0x000081EDu, false, 0},  // no marker
        {0x800181EDu, false, 0},  // bits 16-30 not zero
        {0x800041EDu, false, 0},  // directory type on an object
        {0x800081EDu, true, 0},   // object type on a directory
        {0x800001EDu, false, 0},  // no type at all
        {0x800061EDu, false, 0},  // a device type
        {0x800081EDu, false, VyModeRegular | 0755},
        {0x8000A1FFu, false, VyModeSymlink | 0777},
        {0x80004FFFu, true, VyModeDirectory | 07777},
    };
    for (const Case& c : cases) {
        // Builds a one-entry archive with all sizes and offsets zero. fileCount is 1 for an object
        // and 0 for a directory, so only the reserved field differs between cases.
        Bytes image = BuildRawArchive(
            {{c.directory ? "d" : "f", static_cast<uint16_t>(c.directory ? VyEntryDirectory : 0), 0, 0, 0, 0, 0}},
            c.directory ? 0 : 1);
        // Patches the reserved field of the first entry after encoding, at the same offset 46 that
        // ReservedFields reads.
        WriteU32(image.data() + VyArchiveHeaderSize + 46, c.field);
        WriteBytes(Native("raw.vya"), image);
        VyArchive archive{};
        ASSERT_EQ(archive.Open(Lib("raw.vya").c_str()), VyResultOk) << std::hex << c.field;
        EXPECT_EQ(ModeOf(archive, c.directory ? "d" : "f"), c.expected) << std::hex << c.field;
        archive.Close();
    }
}

// SetAttributes must refuse a type that does not fit the entry, a bare permission value without a
// type, and an entry that belongs to another archive object.
TEST_F(ArchiveAttributesTest, SetAttributesRefusesWhatDoesNotFit) {
    const Bytes content = TextBytes("x");
    VyArchive archive{};
    VyArchive other{};
    ASSERT_EQ(archive.Open(Lib("fit.vya").c_str()), VyResultOk);
    ASSERT_EQ(other.Open(Lib("other.vya").c_str()), VyResultOk);
    ASSERT_EQ(archive.WriteFile("dir\\file", nullptr, content.data(), 1, 0), VyResultOk);
    VyArchiveDataHeader* file = archive.FindFile("dir\\file", true);
    VyArchiveDataHeader* directory = archive.FindFile("dir", true);
    EXPECT_EQ(archive.SetAttributes(file, VyModeDirectory | 0755), VyResultError);
    EXPECT_EQ(archive.SetAttributes(file, 0755), VyResultError);
    EXPECT_EQ(archive.SetAttributes(directory, VyModeRegular | 0755), VyResultError);
    EXPECT_EQ(archive.SetAttributes(directory, VyModeSymlink | 0777), VyResultError);
    EXPECT_EQ(other.SetAttributes(file, VyModeRegular | 0644), VyResultError);
    EXPECT_EQ(archive.GetAttributes(file), 0);
    EXPECT_EQ(other.GetAttributes(file), 0);
    // a refused call changed nothing
    ASSERT_EQ(archive.RewriteArchive(nullptr), VyResultOk);
    for (uint32_t field : ReservedFields("fit.vya")) EXPECT_EQ(field, 0u);
    other.Close();
    archive.Close();
}

}  // namespace
