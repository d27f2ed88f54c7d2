// Opens arbitrary bytes as an archive, lists it, reads every object (with and
// without verification), rewrites it and reads the rewritten archive again.
// Nothing may crash, hang or touch memory outside its buffers.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyMessageBox.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

VyMessageBoxAnswer Silent(const char*, const char*, VyMessageBoxButtons, void*) { return VyMessageBoxAnswerNo; }

const std::string& ArchivePath() {
    // a memory file system keeps the rewrite's flushes to disk cheap
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/fuzz_fe_archive_" + std::to_string(getpid()) + ".vya";
    return path;
}

// Decoded objects larger than this are skipped so a forged size cannot make
// the fuzzer report an out-of-memory instead of a real fault.
constexpr uint32_t kLargestDecodedObject = 16u << 20;

void ReadEverything(VyArchive& archive) {
    char path[512];
    unsigned listed = 0;
    for (auto it = archive.BeginIterator(); it != archive.EndIterator() && listed < 100000; ++it, ++listed) {
        archive.GetFilePath(*it, path);
        if (it->IsDirectory() || it->decodedSize > kLargestDecodedObject) continue;
        for (bool verify : {false, true}) {
            void* data = nullptr;
            archive.GetFileData(*it, &data, "pw", verify);
            _VyFE_Free(data);
        }
        void* byName = nullptr;
        archive.GetFileData(path, &byName, "pw", false);
        _VyFE_Free(byName);
    }
    for (auto it = archive.BeginDirIterator(nullptr); it != archive.EndDirIterator(nullptr); ++it) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VyFE_SetMessageBoxHandler(Silent, nullptr);
    const std::string& path = ArchivePath();
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size != 0) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    VyArchive archive{};
    if (archive.Open(path.c_str()) == VyResultOk) {
        ReadEverything(archive);
        if (archive.RewriteArchive(nullptr) == VyResultOk) ReadEverything(archive);
        archive.Close();
    }
    std::remove(path.c_str());
    std::remove((path + ".tmp").c_str());
    return 0;
}
