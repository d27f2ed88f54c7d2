// Opens arbitrary bytes as a compressed single file, with and without a
// password and verification. Header sizes are forged at will: the reader must
// refuse what the file cannot hold or the decoders cannot give before it
// reserves memory for it (libFuzzer's malloc limit reports any allocation
// near the sizes a forged header can name), and never crash or hang.
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyMessageBox.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

VyMessageBoxAnswer Silent(const char*, const char*, VyMessageBoxButtons, void*) { return VyMessageBoxAnswerOk; }

const std::string& FilePath() {
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/fuzz_fe_compressed_" + std::to_string(getpid()) + ".vff";
    return path;
}

void OpenAndRead(const std::string& name, bool verify) {
    VyFile file;
    if (file.OpenCompressedFile(name.c_str(), verify) == VyResultOk || file.IsOpen()) {
        // every byte the reader claims to hold must be readable
        const unsigned size = file.GetSize();
        volatile unsigned char sink = 0;
        if (const auto* bytes = static_cast<const unsigned char*>(file.GetBuffer()))
            for (unsigned i = 0; i < size; ++i) sink = sink ^ bytes[i];
    }
    file.CloseFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VyFE_SetMessageBoxHandler(Silent, nullptr);
    const std::string& path = FilePath();
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size != 0) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    OpenAndRead(path, true);
    OpenAndRead(path + "?pw", false);
    std::remove(path.c_str());
    return 0;
}
