// What the library guide promises about threads: the coders, the hashes and
// VyFile objects over files and memory of their own may run on several
// threads at once and give the results they give on one thread; archives
// shared between threads work under the caller's lock.
#include <VyFileEngine/VyFileEngine.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Four threads each repeat their work 20 times.
constexpr int kThreads = 4;
constexpr int kRounds = 20;

// Builds a text of at least 20000 bytes whose repeats depend on seed, so each thread codes
// different data; the last piece may carry it a little past 20000.
std::vector<unsigned char> Sample(int seed) {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "tree " + std::to_string((i * 7 + seed) % 31) + " ring " + std::to_string(i % (seed + 3)) + "; ";
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Compressed size and decoded content of one coder run; 0 when it failed.
struct Coded {
    uint32_t huffman = 0, lzj = 0, arith = 0;
    uint64_t hash = 0;
    bool roundTrips = false;
};

// Compresses data, with size carrying the input length in and the compressed size out, then
// decodes with the original length and compares; ok can only be cleared, never set.
uint32_t RoundTrip(std::vector<unsigned char>& data, unsigned char* (*compress)(unsigned char*, uint32_t*),
                   unsigned char* (*decompress)(const unsigned char*, uint32_t, uint32_t), bool& ok) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    uint32_t size = length;
    unsigned char* block = compress(data.data(), &size);
    // A coder that hands back the input pointer has made no separate block, so nothing is decoded
    // or freed; the vector owns that storage.
    if (block == data.data()) return size;
    unsigned char* back = decompress(block, size, length);
    ok = ok && back != nullptr && std::memcmp(back, data.data(), length) == 0;
    _VyFE_Free(back);
    _VyFE_Free(block);
    return size;
}

// Adapters that give the arithmetic coder the two signatures RoundTrip takes, passing nullptr as
// the first argument.
unsigned char* ArithCompressNoTable(unsigned char* data, uint32_t* length) {
    return VyArithCompress(nullptr, data, length);
}
unsigned char* ArithDecompressNoTable(const unsigned char* in, uint32_t size, uint32_t length) {
    return VyArithDecompress(nullptr, in, size, length);
}

Coded CodeAll(std::vector<unsigned char>& data) {
    Coded coded;
    // Starts true so each RoundTrip can only clear it.
    coded.roundTrips = true;
    coded.huffman = RoundTrip(data, VyHuffmanCompress, VyHuffmanDecompress, coded.roundTrips);
    coded.lzj = RoundTrip(data, VyLZJCompress, VyLZJDecompress, coded.roundTrips);
    coded.arith = RoundTrip(data, ArithCompressNoTable, ArithDecompressNoTable, coded.roundTrips);
    coded.hash = VyFE_CreateHash64(data.data(), static_cast<int>(data.size()));
    return coded;
}

// Starts one thread per index 0 to kThreads - 1 and joins them all before returning, so work may
// capture locals by reference.
template <typename Work>
void RunOnThreads(Work work) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (std::thread& thread : threads) thread.join();
}

TEST(ConcurrentUse, CodersAndHashesOnSeveralThreadsGiveTheSingleThreadResults) {
    std::vector<std::vector<unsigned char>> inputs;
    std::vector<Coded> expected;
    // The expected results come from one thread before any others start.
    for (int t = 0; t < kThreads; ++t) {
        inputs.push_back(Sample(t));
        expected.push_back(CodeAll(inputs.back()));
        ASSERT_TRUE(expected.back().roundTrips);
    }
    std::vector<int> mismatches(kThreads, 0);
    RunOnThreads([&](int t) {
        // Each thread codes its own copy, since the coders take a non-const pointer, and counts
        // into its own slot of mismatches.
        std::vector<unsigned char> data = inputs[t];
        for (int round = 0; round < kRounds; ++round) {
            const Coded got = CodeAll(data);
            if (!got.roundTrips || got.huffman != expected[t].huffman || got.lzj != expected[t].lzj ||
                got.arith != expected[t].arith || got.hash != expected[t].hash)
                ++mismatches[t];
        }
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(ConcurrentUse, VyFilesOfTheirOwnOnSeveralThreads) {
    std::vector<int> failures(kThreads, 0);
    RunOnThreads([&](int t) {
        const std::vector<unsigned char> data = Sample(t);
        // A file name per thread, so no two threads share a disk file.
        const std::string name = "concurrent" + std::to_string(t) + ".bin";
        for (int round = 0; round < kRounds; ++round) {
            VyFile out;
            if (out.OpenFile(name.c_str(), VyFileModeWrite) != VyResultOk ||
                out.Write(data.data(), static_cast<int>(data.size())) != VyResultOk || out.CloseFile() != VyResultOk) {
                ++failures[t];
                continue;
            }
            VyFile in;
            std::vector<unsigned char> back(data.size());
            if (in.OpenFile(name.c_str(), VyFileModeRead) != VyResultOk || in.Seek(0, VyVFileSeekBegin) != VyResultOk ||
                in.Read(back.data(), static_cast<int>(back.size())) != VyResultOk || back != data)
                ++failures[t];
            VyFile window;
            unsigned char part[16];
            // A 16-byte window at offset 100 of the file just read back.
            if (window.OpenFile(&in, 100, 16) != VyResultOk || window.Read(part, 16) != VyResultOk ||
                std::memcmp(part, data.data() + 100, 16) != 0)
                ++failures[t];
            // The window is closed before the VyFile it reads from.
            window.CloseFile();
            in.CloseFile();

            VyFile memory;
            std::vector<unsigned char> copy = data;
            unsigned char first[8];
            // With copying asked for, each round reads from the VyFile's own copy of this thread's
            // vector.
            if (memory.OpenMemory(copy.data(), static_cast<unsigned>(copy.size()), true) != VyResultOk ||
                memory.Read(first, 8) != VyResultOk || std::memcmp(first, data.data(), 8) != 0)
                ++failures[t];
            memory.CloseFile();
        }
        std::remove(name.c_str());
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

TEST(ConcurrentUse, OneArchiveSharedUnderTheCallersLock) {
    std::remove("shared.vya");
    // Any old archive was removed first, so the manager starts from an empty one.
    VyArchive* archive = VyArchiveManager::Instance().OpenArchive("shared.vya");
    ASSERT_NE(archive, nullptr);
    std::mutex lock;
    constexpr int kObjectsPerThread = 5;
    RunOnThreads([&](int t) {
        const std::vector<unsigned char> data = Sample(t);
        for (int i = 0; i < kObjectsPerThread; ++i) {
            const std::string name = "t" + std::to_string(t) + "/object" + std::to_string(i);
            // The lock covers each whole WriteFile call; objects alternate between LZJ for odd i
            // and Huffman for even i.
            std::lock_guard<std::mutex> hold(lock);
            archive->WriteFile(name.c_str(), nullptr, data.data(), static_cast<unsigned>(data.size()),
                               i % 2 ? VyFormatLZJ : VyFormatHuffman);
        }
    });
    // Four threads with five distinct names each give 20 objects.
    EXPECT_EQ(archive->GetNumFiles(), static_cast<unsigned>(kThreads * kObjectsPerThread));
    for (int t = 0; t < kThreads; ++t) {
        const std::vector<unsigned char> data = Sample(t);
        for (int i = 0; i < kObjectsPerThread; ++i) {
            const std::string name = "t" + std::to_string(t) + "/object" + std::to_string(i);
            void* out = nullptr;
            // The data comes back in a block that the caller frees with _VyFE_Free.
            const unsigned size = archive->GetFileData(name.c_str(), &out, nullptr, true);
            ASSERT_NE(out, nullptr) << name;
            EXPECT_TRUE(size == data.size() && std::memcmp(out, data.data(), size) == 0) << name;
            _VyFE_Free(out);
        }
    }
    VyArchiveManager::Instance().CloseArchive(archive);
    std::remove("shared.vya");
}

}  // namespace
