// Objects coded and decoded apart from an archive, on several threads: the
// stored form must be the one a plain write produces, whatever thread made it.
#include "ArchiveTestSupport.h"

#include "fileengine/util/VyRandomState.h"

#include <VyFileEngine/VyHash.h>
#include <VyFileEngine/VyRandom.h>

#include <regex>
#include <thread>

using namespace archivetest;

namespace {

struct FormatCase {
    const char* what;
    unsigned short format;
    const char* password;
};

// Five formats, two of them encrypted, each with its own password.
const FormatCase kFormats[] = {
    {"plain", 0, nullptr},
    {"huffman", VyFormatHuffman, nullptr},
    {"lzj", VyFormatLZJ, nullptr},
    {"lzj encrypted", VyFormatLZJ | VyFormatEncrypted, "bark and leaves"},
    {"plain encrypted", VyFormatEncrypted, "x"},
};

// For example, i = 1 gives 5101 repetitive bytes and i = 2 gives 3034 random bytes.
Bytes ContentFor(size_t i) {
    // text codes well, random bytes do not: both paths of the coder choice
    return i % 3 == 2 ? RandomBytes(3000 + 17 * i, static_cast<uint32_t>(i)) : RepetitiveBytes(5000 + 101 * i);
}

// Fetches an entry's stored (coded, possibly encrypted) form into object and copies storedSize
// bytes of it.
Bytes StoredBytesOf(VyArchive& archive, const char* name, VyStoredObject* object) {
    EXPECT_EQ(archive.GetStoredData(archive.FindFile(name, true), object), VyResultOk);
    return ToBytes(object->data, object->storedSize);
}

class StoredObjectTest : public ArchiveTest {};

// One archive is filled by plain WriteFile calls. The other gets objects coded apart from any
// archive, written inside a batch. For each format and content, the two stored forms must be
// equal.
TEST_F(StoredObjectTest, ACodedObjectIsStoredAsAPlainWriteStoresIt) {
    VyArchive written{}, coded{};
    ASSERT_EQ(written.Open(Lib("written.vya").c_str()), VyResultOk);
    ASSERT_EQ(coded.Open(Lib("coded.vya").c_str()), VyResultOk);
    coded.BeginBatchSave();
    for (const FormatCase& c : kFormats) {
        for (const Bytes& content : {ContentFor(1), ContentFor(2), Bytes{}}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(content.size()));
            const std::string name = std::string(c.what) + std::to_string(content.size());
            static const uint8_t nothing = 0;
            // An empty content still passes a non-null pointer, to a static byte.
            const void* data = content.empty() ? &nothing : content.data();
            const auto size = static_cast<unsigned>(content.size());
            // The size in the name keeps every pair unique, for example "lzj encrypted5101".
            ASSERT_EQ(written.WriteFile(name.c_str(), c.password, data, size, c.format), VyResultOk);
            VyStoredObject object;
            ASSERT_EQ(VyFE_CodeObject(data, size, c.format, c.password, &object), VyResultOk);
            ASSERT_EQ(coded.WriteStoredFile(name.c_str(), &object, false), VyResultOk);
            // WriteStoredFile with false takes over the object's data and leaves data null.
            EXPECT_EQ(object.data, nullptr);  // used up

            VyStoredObject a, b;
            EXPECT_EQ(StoredBytesOf(written, name.c_str(), &a), StoredBytesOf(coded, name.c_str(), &b));
            EXPECT_EQ(a.flags, b.flags);
            EXPECT_EQ(a.checksum, b.checksum);
            EXPECT_EQ(a.decodedSize, b.decodedSize);
            // b is not released after this call. The damaged-bytes test checks that a decode
            // leaves data null.
            void* decoded = VyFE_DecodeObject(&b, c.password);
            ASSERT_NE(decoded, nullptr);
            EXPECT_EQ(ToBytes(decoded, b.decodedSize), content);
            _VyFE_Free(decoded);
            VyFE_ReleaseStoredObject(&a);
        }
    }
    ASSERT_EQ(coded.FinishBatchSave(), VyResultOk);
    // Reading after the commit shows that the coded objects survive the batch rewrite.
    EXPECT_EQ(ReadObject(coded, "lzj encrypted5101", "bark and leaves"), ContentFor(1));
    written.Close();
    coded.Close();
}

TEST_F(StoredObjectTest, DamagedOrUnreadableStoredBytesDecodeToNothing) {
    const Bytes content = ContentFor(4);
    struct Case {
        const char* what;
        std::function<void(VyStoredObject&)> spoil;
        const char* password;
    } cases[] = {
        {"cut short", [](VyStoredObject& o) { o.storedSize /= 2; }, nullptr},
        {"decoded size claimed larger", [](VyStoredObject& o) { o.decodedSize *= 4; }, nullptr},
        {"stored bytes for an empty object", [](VyStoredObject& o) { o.decodedSize = 0; }, nullptr},
        {"encrypted without a password", [](VyStoredObject& o) { o.flags |= VyFormatEncrypted; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VyStoredObject object;
        // Each case starts from a fresh valid LZJ object without a password, then spoils one
        // field.
        ASSERT_EQ(VyFE_CodeObject(content.data(), static_cast<unsigned>(content.size()), VyFormatLZJ, nullptr, &object),
                  VyResultOk);
        c.spoil(object);
        void* decoded = VyFE_DecodeObject(&object, c.password);
        EXPECT_EQ(decoded, nullptr);
        _VyFE_Free(decoded);
        // The data is consumed even when decoding fails, so the caller never releases it.
        EXPECT_EQ(object.data, nullptr);
    }
}

// Many threads code and decode at once while the log book is written: every
// result equals the single-threaded one, every log line is whole, and the
// process-wide random source is not drawn from by the cipher.
TEST_F(StoredObjectTest, CodingAndDecodingOnManyThreadsGiveTheSingleThreadedBytes) {
    // 48 objects cycle through the five formats by i % 5. The expected stored bytes are coded on
    // one thread first.
    constexpr size_t kObjects = 48;
    std::vector<Bytes> contents;
    std::vector<Bytes> expected;
    for (size_t i = 0; i < kObjects; ++i) {
        contents.push_back(ContentFor(i));
        const FormatCase& c = kFormats[i % std::size(kFormats)];
        VyStoredObject object;
        ASSERT_EQ(VyFE_CodeObject(contents[i].data(), static_cast<unsigned>(contents[i].size()), c.format, c.password,
                                  &object),
                  VyResultOk);
        expected.push_back(ToBytes(object.data, object.storedSize));
        VyFE_ReleaseStoredObject(&object);
    }
    // Seed, draw one value, reseed. If no thread draws from the shared generator, the first draw
    // afterwards repeats `before`.
    VyFE_MTSRand(12345);
    const int before = VyFE_MTRandom(0, 1 << 30);
    VyFE_MTSRand(12345);

    std::vector<Bytes> coded(kObjects), decoded(kObjects);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < 4; ++t) {
        // Thread t takes objects t, t+4, t+8 and so on, writing only its own slots of vectors
        // sized up front, so the threads share no slot.
        workers.emplace_back([&, t] {
            for (size_t i = t; i < kObjects; i += 4) {
                const FormatCase& c = kFormats[i % std::size(kFormats)];
                VyStoredObject object;
                if (VyFE_CodeObject(contents[i].data(), static_cast<unsigned>(contents[i].size()), c.format, c.password,
                                    &object) != VyResultOk)
                    continue;
                coded[i] = ToBytes(object.data, object.storedSize);
                // The decoded size is read before the decode call, which consumes the object.
                const uint32_t size = object.decodedSize;
                void* content = VyFE_DecodeObject(&object, c.password);
                if (content != nullptr) decoded[i] = ToBytes(content, size);
                _VyFE_Free(content);
                // One log line per object, so 48 "INFO: thread" lines are expected.
                VyFE_WriteLogEntry("INFO: thread %u object %zu", t, i);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (size_t i = 0; i < kObjects; ++i) {
        EXPECT_EQ(coded[i], expected[i]) << i;
        EXPECT_EQ(decoded[i], contents[i]) << i;
    }
    EXPECT_EQ(VyFE_MTRandom(0, 1 << 30), before);

    const std::string log = LogBook();
    // Every line must be a time, a space, a tab, a tab, a space, then the message. A line
    // interleaved with another writer's would not match.
    const std::regex line("[0-9]{2}:[0-9]{2}:[0-9]{2} \t\t [^\n]*\n");
    size_t at = 0, threadLines = 0;
    while (at < log.size()) {
        const size_t end = log.find('\n', at);
        // The log must end with a newline, so no line is left cut off.
        ASSERT_NE(end, std::string::npos);
        const std::string one = log.substr(at, end + 1 - at);
        EXPECT_TRUE(std::regex_match(one, line)) << one;
        if (one.find("INFO: thread ") != std::string::npos) ++threadLines;
        at = end + 1;
    }
    EXPECT_EQ(threadLines, kObjects);
}

}  // namespace
