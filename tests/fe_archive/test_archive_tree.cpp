// The directory tree: lookups that create, the traverse list and iterators,
// OptimizeTree and GetFilePath.
#include "ArchiveTestSupport.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace archivetest;

namespace {

// Each test opens tree.vya afresh and closes it afterwards. A new archive holds a single entry,
// the placeholder "KKKKKK.VYAR" at index 0, so the first created name takes index 1.
class ArchiveTreeTest : public ArchiveTest {
protected:
    // A fatal failure in this ASSERT_EQ ends SetUp, and gtest then skips the test body, so no test
    // runs against an archive that failed to open.
    void SetUp() override {
        ArchiveTest::SetUp();
        ASSERT_EQ(archive.Open(Lib("tree.vya").c_str()), VyResultOk);
    }
    void TearDown() override {
        archive.Close();
        ArchiveTest::TearDown();
    }
    // Returns a reference into the table, indexed by table position. Index 0 is the root, and 0 in
    // a left or right link means "no child", because nothing can link back to the root.
    VyArchiveDataHeader& At(uint32_t index) { return archive.GetTree()[index]; }
    // Combines a find-only lookup (second argument true) with the archive's pointer-to-index
    // mapping. The tests compare the result with VyArchiveNoEntry to show that a path was found.
    uint32_t IndexOf(const char* path) { return archive.IndexOf(archive.FindFile(path, true)); }

    VyArchive archive{};
};

// Names that compare greater than a node's name go to its left, smaller ones to its right, by byte
// value: 'b' (0x62) > 'K' (0x4B), so b.txt goes left of 0 and lands at index 1; 'x' > 'K' and 'x'
// > 'b', so x.txt goes left of b.txt and lands at index 2.
TEST_F(ArchiveTreeTest, NewNamesLinkByTheReversedOrder) {
    // both names are greater than "KKKKKK.VYAR": b.txt goes to entry 0's left,
    // x.txt to the left of b.txt
    ASSERT_NE(archive.FindFile("b.txt", false), nullptr);
    ASSERT_NE(archive.FindFile("x.txt", false), nullptr);
    EXPECT_EQ(At(0).left, 1u);
    EXPECT_EQ(At(0).right, 0u);
    EXPECT_EQ(At(1).left, 2u);
    // Table indices follow creation order, not tree position: b.txt got 1 and x.txt got 2.
    EXPECT_EQ(IndexOf("b.txt"), 1u);
    EXPECT_EQ(IndexOf("x.txt"), 2u);
    // "A" sorts before "K": to the right of the placeholder
    ASSERT_NE(archive.FindFile("A.txt", false), nullptr);
    EXPECT_EQ(At(0).right, 3u);
}

// A find-only lookup never appends, not even a missing directory for a nested path, so the
// placeholder stays the only entry.
TEST_F(ArchiveTreeTest, OnlyFindLeavesTheTableUnchanged) {
    EXPECT_EQ(archive.FindFile("missing.txt", true), nullptr);
    EXPECT_EQ(archive.FindFile("dir\\missing.txt", true), nullptr);
    EXPECT_EQ(archive.GetNumEntries(), 1u);
}

// Both '\\' and '/' separate the parts of a path, and each missing directory along it is created
// as a directory entry before the file.
TEST_F(ArchiveTreeTest, NestedPathCreatesDirectoriesWithChildOffsets) {
    VyArchiveDataHeader* file = archive.FindFile("a\\b/c.txt", false);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(archive.GetNumEntries(), 4u);
    EXPECT_STREQ(At(1).name, "a");
    EXPECT_STREQ(At(2).name, "b");
    EXPECT_STREQ(At(3).name, "c.txt");
    EXPECT_TRUE(At(1).IsDirectory());
    EXPECT_TRUE(At(2).IsDirectory());
    EXPECT_FALSE(At(3).IsDirectory());
    // A directory's offset is its child's table index times 58, the size of one table entry: "a"
    // has its child "b" at index 2, giving 116, and "b" has "c.txt" at index 3, giving 174.
    EXPECT_EQ(At(1).offset, 2u * 58);
    EXPECT_EQ(At(2).offset, 3u * 58);
    EXPECT_EQ(IndexOf("a\\b\\c.txt"), 3u);
    EXPECT_EQ(IndexOf("a\\b\\"), 2u);  // a trailing separator names the directory
}

// Each lookup starts inside its directory, so the two x.txt files are distinct entries, and the
// name comparison is case-sensitive, so X.txt and x.txt are distinct too. A set of four indices
// proves that all four are different.
TEST_F(ArchiveTreeTest, SameNameInTwoDirectoriesAndCaseAreDistinct) {
    archive.FindFile("one\\x.txt", false);
    archive.FindFile("two\\x.txt", false);
    archive.FindFile("X.txt", false);
    archive.FindFile("x.txt", false);
    std::set<uint32_t> indices = {IndexOf("one\\x.txt"), IndexOf("two\\x.txt"), IndexOf("X.txt"), IndexOf("x.txt")};
    EXPECT_EQ(indices.size(), 4u);
    EXPECT_EQ(indices.count(VyArchiveNoEntry), 0u);
}

// f.txt is a file, so a path that continues below it fails both when creating and when finding.
TEST_F(ArchiveTreeTest, PathsCannotContinueBelowAFile) {
    archive.FindFile("f.txt", false);
    EXPECT_EQ(archive.FindFile("f.txt\\inner", false), nullptr);
    EXPECT_EQ(archive.FindFile("f.txt\\inner", true), nullptr);
}

// The rebuild writes the names in descending order (x, m, b), then swaps the middle one, m, into
// position 0, which leaves x at 1 and b at 2. m links left to the greater x and right to the
// smaller b.
TEST_F(ArchiveTreeTest, OptimizeTreeDropsThePlaceholderAndPutsTheMiddleNameFirst) {
    for (const char* name : {"m.txt", "b.txt", "x.txt"}) archive.FindFile(name, false);
    ASSERT_EQ(archive.OptimizeTree(), VyResultOk);
    ASSERT_EQ(archive.GetNumEntries(), 3u);
    EXPECT_EQ(archive.GetNumFiles(), 3u);
    EXPECT_STREQ(At(0).name, "m.txt");
    // descending order otherwise: x.txt moved from position 0 to position 1
    EXPECT_STREQ(At(1).name, "x.txt");
    EXPECT_STREQ(At(2).name, "b.txt");
    EXPECT_EQ(At(0).left, 1u);
    EXPECT_EQ(At(0).right, 2u);
    // Every name is still found through the rebuilt links.
    for (const char* name : {"m.txt", "b.txt", "x.txt"}) EXPECT_NE(archive.FindFile(name, true), nullptr) << name;
}

// With no real entries the rebuild keeps the placeholder. GetNumFiles then reports 1, counting it,
// while IsEmpty still reports the archive as empty.
TEST_F(ArchiveTreeTest, OptimizeTreeOfAnEmptyArchiveKeepsThePlaceholder) {
    ASSERT_EQ(archive.OptimizeTree(), VyResultOk);
    EXPECT_EQ(archive.GetNumEntries(), 1u);
    EXPECT_EQ(archive.GetNumFiles(), 1u);
    EXPECT_TRUE(archive.IsEmpty());
}

// After the rebuild a directory holds the sums over everything beneath it: d = a + b + e's c, so
// stored 10+5+7 = 22 and decoded 20+5+9 = 34. GetNumFiles counts only the four files, not d or e.
TEST_F(ArchiveTreeTest, DirectorySizesAreTotalsOfEverythingBelow) {
    struct {
        const char* path;
        uint32_t stored, decoded;
    } files[] = {{"d\\a", 10, 20}, {"d\\b", 5, 5}, {"d\\e\\c", 7, 9}, {"top", 100, 100}};
    for (auto& f : files) {
        VyArchiveDataHeader* e = archive.FindFile(f.path, false);
        // A creating lookup returns a writable entry, so the test sets the sizes on it directly.
        e->storedSize = f.stored;
        e->decodedSize = f.decoded;
    }
    ASSERT_EQ(archive.OptimizeTree(), VyResultOk);
    EXPECT_EQ(archive.GetNumFiles(), 4u);
    VyArchiveDataHeader* d = archive.FindFile("d", true);
    VyArchiveDataHeader* e = archive.FindFile("d\\e", true);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(d->storedSize, 22u);
    EXPECT_EQ(d->decodedSize, 34u);
    EXPECT_EQ(e->storedSize, 7u);
    EXPECT_EQ(e->decodedSize, 9u);
}

// The path is rebuilt from the directory entries and joined with '\\'. A null entry and a null
// buffer both return null.
TEST_F(ArchiveTreeTest, GetFilePathJoinsTheDirectories) {
    archive.FindFile("one\\two\\three\\leaf.bin", false);
    archive.FindFile("top.bin", false);
    char path[512];
    EXPECT_STREQ(archive.GetFilePath(archive.FindFile("one\\two\\three\\leaf.bin", true), path),
                 "one\\two\\three\\leaf.bin");
    EXPECT_STREQ(archive.GetFilePath(archive.FindFile("top.bin", true), path), "top.bin");
    EXPECT_EQ(archive.GetFilePath(nullptr, path), nullptr);
    EXPECT_EQ(archive.GetFilePath(archive.FindFile("top.bin", true), nullptr), nullptr);
    // Exactly one of the two null calls writes this log line.
    EXPECT_EQ(CountInLog("FEHLER: Es wurde kein Objekt angegeben.\t\t\tVyArchive.GetFilePath"), 1u);
}

// The whole-archive iterator visits every entry, the placeholder and directories included, by bare
// name in descending byte order. Upper-case names sort below lower-case ones, so "Zed" comes after
// "c" and "KKKKKK.VYAR" comes last.
TEST_F(ArchiveTreeTest, IteratorsVisitEveryEntryFromTheGreatestName) {
    const std::vector<std::string> paths = {"q", "c", "dir\\z", "dir\\a", "Zed", "dir\\sub\\k"};
    for (const std::string& p : paths) archive.FindFile(p.c_str(), false);
    std::vector<std::string> seen;
    for (VyArchive::Iterator it = archive.BeginIterator(); it != archive.EndIterator(); ++it) seen.push_back(it->name);
    std::vector<std::string> expected = {"KKKKKK.VYAR", "q", "c", "dir", "z", "a", "Zed", "sub", "k"};
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(seen, expected);

    // entries created while the list is valid join it in order
    archive.FindFile("m", false);
    seen.clear();
    for (VyArchive::Iterator it = archive.BeginIterator(); it != archive.EndIterator(); ++it) seen.push_back(it->name);
    expected.push_back("m");
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(seen, expected);

    seen.clear();
    VyArchiveDataHeader* dir = archive.FindFile("dir", true);
    // A directory iterator walks only that directory's own children, in descending order: z, sub,
    // a.
    for (auto it = archive.BeginDirIterator(dir); it != archive.EndDirIterator(dir); ++it) seen.push_back(it->name);
    EXPECT_EQ(seen, (std::vector<std::string>{"z", "sub", "a"}));
    seen.clear();
    // A null directory means the top level, which includes the placeholder and the newly added
    // "m".
    for (auto it = archive.BeginDirIterator(nullptr); it != archive.EndDirIterator(nullptr); ++it)
        seen.push_back(it->name);
    EXPECT_EQ(seen, (std::vector<std::string>{"q", "m", "dir", "c", "Zed", "KKKKKK.VYAR"}));
}

// After a rewrite every level is balanced: lookups cost one comparison per level.
TEST_F(ArchiveTreeTest, RewrittenLevelsAreBalanced) {
    // The fixed seed repeats the names on every run. The "_i" suffix keeps them unique even when
    // two random numbers repeat.
    std::mt19937 random(7);
    std::vector<std::string> names;
    // Writes made during the batch are committed by FinishBatchSave in a single rewrite.
    archive.BeginBatchSave();
    for (int i = 0; i < 1500; ++i) {
        names.push_back("obj" + std::to_string(random() % 1000000) + "_" + std::to_string(i));
        const char byte = 'x';
        ASSERT_EQ(archive.WriteFile(names.back().c_str(), nullptr, &byte, 1, 0), VyResultOk);
    }
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);
    ASSERT_EQ(archive.GetNumFiles(), 1500u);
    uint32_t deepest = 0;
    for (const std::string& name : names) {
        uint32_t depth = 1;
        uint32_t at = 0;
        // Walks down from index 0 by the same rule the archive uses: if the node's name is greater
        // than the target, go right, otherwise go left. Reaching link 0 means the name is missing.
        while (std::strcmp(At(at).name, name.c_str()) != 0) {
            at = std::strcmp(At(at).name, name.c_str()) > 0 ? At(at).right : At(at).left;
            ASSERT_NE(at, 0u) << name;
            ++depth;
        }
        deepest = std::max(deepest, depth);
    }
    // 1500 names fit in 11 balanced levels because 2^10 = 1024 < 1501 <= 2^11 = 2048.
    EXPECT_LE(deepest, 11u);  // ceil(log2(1501))
}

// The exact table a rewrite produces: each level in descending name order,
// links by the range halving, the top level's middle entry exchanged into
// position 0, the left link that named position 0 redirected, children after
// the top level, and the data in table order behind the names.
TEST_F(ArchiveTreeTest, RewriteWritesTheTableInTheBalancedOrder) {
    // Five top-level files plus directory m holding x and y make 8 entries. Each file's content is
    // the last character of its name, so every data byte can be matched to its entry.
    archive.BeginBatchSave();
    for (const char* name : {"a", "b", "c", "d", "e", "m\\x", "m\\y"}) {
        const std::string content(1, name[std::strlen(name) - 1]);
        ASSERT_EQ(archive.WriteFile(name, nullptr, content.data(), 1, 0), VyResultOk);
    }
    ASSERT_EQ(archive.FinishBatchSave(), VyResultOk);

    const Bytes bytes = ReadBytes(Native("tree.vya"));
    using vyfe::archive::ReadU32;
    // The table starts at byte 14 with 58 bytes per entry. The u32 at 6 is the table's size, 8 *
    // 58, and the u32 at 10 is the file count, 7.
    ASSERT_EQ(ReadU32(&bytes[6]), 8u * 58);
    EXPECT_EQ(ReadU32(&bytes[10]), 7u);
    struct Expected {
        char name;
        uint32_t left, right, offset;
    };
    // The data starts after the header, the table and the eight one-byte names.
    const uint32_t data = 14 + 8 * 58 + 8;
    // The top level is written descending as m e d c b a. The middle (0+5+1)/2 = 3 is c, which is
    // exchanged into position 0, so m moves to 3 and e's left link, which named position 0, now
    // names 3. The range [4,5] takes a at 5 with b as its left child. m's children follow at 6 and
    // 7, and its offset 7*58 names x, the root of that level.
    const Expected table[] = {
        {'c', 1, 5, data + 0}, {'e', 3, 2, data + 1}, {'d', 0, 0, data + 2}, {'m', 0, 0, 7 * 58},
        {'b', 0, 0, data + 3}, {'a', 4, 0, data + 4}, {'y', 0, 0, data + 5}, {'x', 6, 0, data + 6},
    };
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(table[i].name);
        const uint8_t* entry = &bytes[14 + i * 58];
        EXPECT_EQ(ReadU32(entry), 1u);
        EXPECT_EQ(bytes[14 + 8 * 58 + i], table[i].name);
        EXPECT_EQ(ReadU32(entry + 18), table[i].left);
        EXPECT_EQ(ReadU32(entry + 22), table[i].right);
        EXPECT_EQ(ReadU32(entry + 26), table[i].offset);
        if (table[i].name != 'm') {
            // The directory entry has no data byte of its own, so it is skipped here.
            EXPECT_EQ(bytes[table[i].offset], table[i].name);
        }
    }
    // The directory's total is 2: one byte each from x and y.
    EXPECT_EQ(ReadU32(&bytes[14 + 3 * 58 + 14]), 2u);  // the directory's total
    // The file ends right after the seven one-byte contents.
    EXPECT_EQ(bytes.size(), data + 7);
}

}  // namespace
