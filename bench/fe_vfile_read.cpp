// Reading a 64 MiB disk file in 64 KiB pieces: VyFile::Read against plain
// fread. VyFile repositions its handle before every read, so this measures
// what that costs on top of the stream.
#include <VyFileEngine/VyFile.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Since 64 MiB is a multiple of 64 KiB, the file is exactly 1024 pieces.
constexpr std::size_t kFileSize = 64u << 20;
constexpr std::size_t kPiece = 64u << 10;

const std::string& BenchFile() {
    // The lambda runs once, on the first call. The process id in the name keeps concurrent runs
    // from sharing a file. Each byte is i * 31 truncated to 8 bits.
    static const std::string path = [] {
        std::string name = "/tmp/fe_vfile_read_" + std::to_string(::getpid()) + ".bin";
        std::FILE* out = std::fopen(name.c_str(), "wb");
        std::vector<unsigned char> block(kPiece);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 31);
        for (std::size_t written = 0; written < kFileSize; written += kPiece) std::fwrite(block.data(), 1, kPiece, out);
        std::fclose(out);
        // The captureless lambda converts to the function pointer atexit needs. By the time it
        // runs, BenchFile() only returns the stored path.
        std::atexit([] { std::remove(BenchFile().c_str()); });
        return name;
    }();
    return path;
}

// Open and close are inside the loop, so both benchmarks pay the same per-pass setup.
void BM_PlainFread(benchmark::State& state) {
    std::vector<unsigned char> buffer(kPiece);
    for (auto _ : state) {
        std::FILE* in = std::fopen(BenchFile().c_str(), "rb");
        std::size_t total = 0;
        while (std::size_t got = std::fread(buffer.data(), 1, kPiece, in)) total += got;
        std::fclose(in);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_VyFileRead(benchmark::State& state) {
    std::vector<unsigned char> buffer(kPiece);
    for (auto _ : state) {
        VyFile file;
        file.OpenFile(BenchFile().c_str(), VyFileModeRead);
        // total adds a whole piece for each successful Read, not the bytes actually returned.
        std::size_t total = 0;
        while (!file.IsEOF() && file.Read(buffer.data(), static_cast<int>(kPiece)) == VyResultOk) total += kPiece;
        file.CloseFile();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// Real time is used because waiting on I/O is not counted as CPU time.
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VyFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
