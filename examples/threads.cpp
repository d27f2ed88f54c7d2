// Threads: coders, hashes and VyFile objects of their own run in parallel;
// archives, the archive manager, the random source and the cipher are
// shared state and run under the caller's lock.
#include <VyFileEngine/VyFileEngine.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int main() {
    constexpr int kThreads = 4;
    std::vector<int> ok(kThreads, 0);
    std::mutex archiveLock;  // one lock for everything archive-related
    VyArchive* shared = VyArchiveManager::Instance().OpenArchive("threads.vya");
    if (shared == nullptr) return 1;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Own buffers, own files: no lock needed.
            std::string text;
            for (int i = 0; i < 300; ++i) text += "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n";
            std::vector<unsigned char> data(text.begin(), text.end());
            uint32_t size = static_cast<uint32_t>(data.size());
            unsigned char* block = VyLZJCompress(data.data(), &size);
            unsigned char* back = VyLZJDecompress(block, size, static_cast<uint32_t>(data.size()));
            const bool coded = back != nullptr && std::memcmp(back, data.data(), data.size()) == 0;
            _VyFE_Free(back);
            if (block != data.data()) _VyFE_Free(block);

            const std::string name = "thread" + std::to_string(t) + ".txt";
            VyFile out;
            out.OpenFile(name.c_str(), VyFileModeWrite);
            out.Write(text.data(), static_cast<int>(text.size()));
            out.CloseFile();
            VyFile in;
            in.OpenFile(name.c_str(), VyFileModeRead);
            const bool filed = in.GetSize() == text.size();
            in.CloseFile();

            // The shared archive: only under the lock.
            {
                std::lock_guard<std::mutex> hold(archiveLock);
                shared->WriteFile(name.c_str(), nullptr, text.data(), static_cast<unsigned>(text.size()), VyFormatLZJ);
            }
            ok[t] = coded && filed &&
                    VyFE_CreateHash64(text.c_str()) == VyFE_CreateHash64(text.data(), static_cast<int>(text.size()));
        });
    }
    for (std::thread& thread : threads) thread.join();

    int good = 0;
    for (int value : ok) good += value;
    std::printf("%d of %d threads coded, filed and hashed their own data\n", good, kThreads);
    std::printf("the shared archive holds %u objects\n", shared->GetNumFiles());
    VyArchiveManager::Instance().CloseArchive(shared);
    return 0;
}
