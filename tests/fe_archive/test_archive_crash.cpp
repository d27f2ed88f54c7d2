// Crash safety: a child process writes, rewrites, batches, deletes and renames
// in a loop and is killed with SIGKILL at random moments. After every kill the
// archive must open and every object must read back complete, with a matching
// checksum, holding a content the child really committed, never an older one
// than seen before.
#include "ArchiveTestSupport.h"

#include <VyFileEngine/VyHash.h>

#include <chrono>
#include <map>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace archivetest;

namespace {

constexpr int kObjects = 6;
constexpr uint32_t kSpare = 100;
constexpr int kKills = 220;
constexpr char kPassword[] = "crash";

// Content of object k at generation g: an 8-byte stamp, then bytes that
// depend on both, of a length that depends on both.
Bytes Content(uint32_t k, uint32_t g) {
    std::mt19937 random(k * 7919u + g);
    const size_t size = 8 + random() % 3000 + (g % 3 == 0 ? 20000 : 0);
    Bytes out(size);
    vyfe::archive::WriteU32(out.data(), k);
    vyfe::archive::WriteU32(out.data() + 4, g);
    const bool repetitive = (k + g) % 2 == 0;
    for (size_t i = 8; i < size; ++i)
        out[i] = repetitive ? static_cast<uint8_t>('a' + (i * k) % 7) : static_cast<uint8_t>(random());
    return out;
}

std::string ObjectName(uint32_t k) { return (k % 2 ? "dir\\obj" : "obj") + std::to_string(k); }

unsigned short FormatFor(uint32_t g) {
    static const unsigned short formats[] = {0, VyFormatLZJ, VyFormatHuffman, VyFormatEncrypted,
                                             VyFormatLZJ | VyFormatEncrypted};
    return formats[g % 5];
}

uint32_t HighestGeneration(VyArchive& archive) {
    uint32_t highest = 0;
    for (auto it = archive.BeginIterator(); it != archive.EndIterator(); ++it) {
        if (it->IsDirectory() || it->IsPlaceholder() || it->decodedSize < 8) continue;
        void* data = nullptr;
        const unsigned size = archive.GetFileData(*it, &data, kPassword, false);
        if (size >= 8) highest = std::max(highest, vyfe::archive::ReadU32(static_cast<uint8_t*>(data) + 4));
        _VyFE_Free(data);
    }
    return highest;
}

// The child's endless work; it never returns on its own before the deadline.
[[noreturn]] void ChildLoop(const std::string& path) {
    VyFE_SetFileSystemLogUp(false);
    VyArchive archive{};
    if (archive.Open(path.c_str()) != VyResultOk) _exit(3);
    uint32_t g = HighestGeneration(archive) + 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const uint32_t step = g % 4;
        if (step == 3) {
            archive.BeginBatchSave();
            for (uint32_t k = 0; k < kObjects; ++k, ++g) {
                const Bytes c = Content(k, g);
                archive.WriteFile(ObjectName(k).c_str(), kPassword, c.data(), static_cast<unsigned>(c.size()),
                                  FormatFor(g));
            }
            archive.FinishBatchSave();
        } else if (step == 2) {
            // a spare object comes and goes; the tracked ones are never deleted
            const Bytes c = Content(kSpare, g++);
            archive.WriteFile("spare\\obj", kPassword, c.data(), static_cast<unsigned>(c.size()), FormatFor(g));
            archive.DeleteFile("spare");
        } else {
            const uint32_t k = g % kObjects;
            const Bytes c = Content(k, g);
            archive.WriteFile(ObjectName(k).c_str(), kPassword, c.data(), static_cast<unsigned>(c.size()),
                              FormatFor(g));
            ++g;
        }
    }
    archive.Close();
    _exit(0);
}

class ArchiveCrashTest : public ArchiveTest {};

TEST_F(ArchiveCrashTest, KilledWritersNeverLeaveABrokenArchive) {
    const std::string path = Lib("crash.vya");
    std::map<uint32_t, uint32_t> lastSeen;  // object -> generation
    std::mt19937 random(12345);
    int killedWhileWorking = 0;
    uint64_t objectsChecked = 0;
    for (int round = 0; round < kKills; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) ChildLoop(path);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            ++killedWhileWorking;
        else
            ASSERT_TRUE(false) << "child ended by itself, status " << status;

        VyArchive archive{};
        ASSERT_EQ(archive.Open(path.c_str()), VyResultOk) << "round " << round;
        // an object once committed never disappears again
        for (const auto& [k, g] : lastSeen)
            ASSERT_NE(archive.FindFile(ObjectName(k).c_str(), true), nullptr)
                << "object " << k << " lost in round " << round;
        for (auto it = archive.BeginIterator(); it != archive.EndIterator(); ++it) {
            if (it->IsDirectory() || it->IsPlaceholder()) continue;
            void* data = nullptr;
            const unsigned size = archive.GetFileData(*it, &data, kPassword, true);
            ASSERT_NE(data, nullptr) << it->name << " in round " << round;
            const Bytes read = ToBytes(data, size);
            _VyFE_Free(data);
            ASSERT_EQ(VyFE_CreateHash64(read.data(), static_cast<int>(read.size())), it->checksum);
            ASSERT_GE(read.size(), 8u);
            const uint32_t k = vyfe::archive::ReadU32(read.data());
            const uint32_t g = vyfe::archive::ReadU32(read.data() + 4);
            ASSERT_EQ(read, Content(k, g)) << "round " << round;
            if (k == kSpare) continue;
            ASSERT_GE(g, lastSeen[k]) << "object " << k << " went back in time in round " << round;
            lastSeen[k] = g;
            ++objectsChecked;
        }
        archive.Close();
        ASSERT_EQ(Boxes().okBoxes, 0);
    }
    EXPECT_EQ(killedWhileWorking, kKills);
    EXPECT_GT(objectsChecked, static_cast<uint64_t>(kKills));  // the child got real work done
    RecordProperty("objects_checked", static_cast<int>(objectsChecked));
    std::printf("crash test: %d kills, %llu objects verified, highest generation %u\n", kKills,
                static_cast<unsigned long long>(objectsChecked),
                lastSeen.empty() ? 0u : std::max_element(lastSeen.begin(), lastSeen.end(), [](auto& a, auto& b) {
                                            return a.second < b.second;
                                        })->second);
}

}  // namespace
