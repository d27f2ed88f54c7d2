// Archive scale: building 10 000 objects in one batch, opening, looking up and
// reading one object by name (1 000 / 10 000 / 100 000 entries) and reading
// everything back, next to the same files in a zip archive written and read
// by Debian's zip and unzip in the same run.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyMessageBox.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One object of a fixture. The same name and bytes go into the archive and, with forward slashes,
// into the folder that is zipped.
struct SampleFile {
    std::string name;  // archive path with backslashes
    std::vector<uint8_t> content;
    // Passed unchanged to WriteFile; the lookup series uses 0 for every object.
    unsigned short format;
};

// A small vocabulary, so generated text is made of repeated words.
const char* const kWords[] = {"tree",  "bark",  "leaf",    "branch", "oak",    "birch", "spruce",
                              "beech", "root",  "the",     "of",     "and",    "grows", "light",
                              "green", "brown", "texture", "shader", "vertex", "mesh"};

// Appends random words, each followed by a space or, in about one case in twelve, a newline, until
// at least size bytes exist. It then cuts the result to exactly size bytes; a size of 0 gives an
// empty vector.
std::vector<uint8_t> Text(std::mt19937& random, size_t size) {
    std::vector<uint8_t> out;
    while (out.size() < size) {
        const char* word = kWords[random() % std::size(kWords)];
        out.insert(out.end(), word, word + std::strlen(word));
        out.push_back(random() % 12 == 0 ? '\n' : ' ');
    }
    out.resize(size);
    return out;
}

std::vector<uint8_t> Binary(std::mt19937& random, size_t size) {
    // bitmap-like: runs of similar pixel values with noise
    std::vector<uint8_t> out(size);
    uint8_t base = static_cast<uint8_t>(random());
    for (size_t i = 0; i < size; ++i) {
        // A new base is drawn every 64 bytes. Each byte is the base plus 0 ... 15 and wraps modulo
        // 256, so a base of 250 plus 10 stores 4.
        if (i % 64 == 0) base = static_cast<uint8_t>(random());
        out[i] = static_cast<uint8_t>(base + random() % 16);
    }
    return out;
}

// A realistic mix: mostly small text files (LZJ), some bitmap-like binaries
// (Huffman), a few larger texts, spread over nested folders.
std::vector<SampleFile> MakeMix(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<SampleFile> files;
    files.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        SampleFile f;
        // A kind of 0 ... 5 (six in ten) gives text of 200 ... 3999 bytes, 6 ... 8 gives a binary
        // of 1024 ... 16383 bytes, and 9 gives text of 16384 ... 65535 bytes.
        const unsigned kind = random() % 10;
        // The running index in the file name keeps names unique even when the random folder
        // numbers repeat.
        f.name = "data\\set" + std::to_string(random() % 20) + "\\group" + std::to_string(random() % 10) + "\\file" +
                 std::to_string(i) +
                 (kind < 6   ? ".txt"
                  : kind < 9 ? ".bmp"
                             : ".log");
        if (kind < 6) {
            f.content = Text(random, 200 + random() % 3800);
            f.format = VyFormatLZJ;
        } else if (kind < 9) {
            f.content = Binary(random, 1024 + random() % 15360);
            f.format = VyFormatHuffman;
        } else {
            f.content = Text(random, 16384 + random() % 49152);
            f.format = VyFormatLZJ;
        }
        files.push_back(std::move(f));
    }
    return files;
}

// Tiny objects for the lookup series: only the number of entries changes.
std::vector<SampleFile> MakeTiny(size_t count) {
    std::mt19937 random(99);
    std::vector<SampleFile> files(count);
    for (size_t i = 0; i < count; ++i) {
        // Names spread over 16 folders, and the trailing index keeps them unique whatever the
        // random part; every object holds 64 bytes of text.
        files[i].name = "n\\d" + std::to_string(i % 16) + "\\obj" + std::to_string(random()) + "_" + std::to_string(i);
        files[i].content = Text(random, 64);
        files[i].format = 0;
    }
    return files;
}

// Answers every message-box request with No and shows nothing.
VyMessageBoxAnswer Silent(const char*, const char*, VyMessageBoxButtons, void*) { return VyMessageBoxAnswerNo; }

fs::path WorkDir() {
    // Runs once per process. It creates a fresh folder named by the process id and installs the
    // message-box handler, so every fixture path obtained through WorkDir comes after the handler
    // is set.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("bench_fe_archive_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        VyFE_SetMessageBoxHandler(Silent, nullptr);
        return d;
    }();
    return dir;
}

// The archive library is given paths with backslashes; NativeName below maps the other way for the
// folder and the zip.
std::string LibPath(const fs::path& p) {
    std::string s = p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

std::string NativeName(const std::string& archiveName) {
    std::string s = archiveName;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

void BuildArchive(const fs::path& path, const std::vector<SampleFile>& files) {
    // Removing the old file first means every build starts with no archive at that path.
    fs::remove(path);
    VyArchive archive{};
    archive.Open(LibPath(path).c_str());
    // All objects are written between BeginBatchSave and FinishBatchSave, and the return values of
    // these calls are ignored.
    archive.BeginBatchSave();
    for (const SampleFile& f : files)
        archive.WriteFile(f.name.c_str(), nullptr, f.content.data(), static_cast<unsigned>(f.content.size()), f.format);
    archive.FinishBatchSave();
    archive.Close();
}

// The same files as a folder tree, then zipped by the zip program.
void BuildFolderAndZip(const fs::path& folder, const fs::path& zip, const std::vector<SampleFile>& files) {
    // The folder is written only when it does not exist, so repeated calls only re-zip.
    if (!fs::exists(folder)) {
        for (const SampleFile& f : files) {
            const fs::path p = folder / NativeName(f.name);
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary)
                .write(reinterpret_cast<const char*>(f.content.data()), static_cast<std::streamsize>(f.content.size()));
        }
    }
    // Deleting the zip first matters because zip would otherwise update the existing archive
    // instead of building a new one.
    fs::remove(zip);
    // Running inside the folder keeps entry names relative to it; -X leaves out extra file
    // attributes, and the output goes to /dev/null.
    const std::string command = "cd '" + folder.string() + "' && zip -q -r -X '" + zip.string() + "' . >/dev/null";
    // A failing zip is only reported, and the benchmark goes on.
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "zip failed\n");
}

const std::vector<SampleFile>& Mix() {
    // Built on first use and shared by every benchmark on the mix.
    static const std::vector<SampleFile> files = MakeMix(10000, 2026);
    return files;
}

const std::vector<SampleFile>& Tiny(size_t count) {
    static std::map<size_t, std::vector<SampleFile>> cache;
    auto it = cache.find(count);
    // std::map keeps its elements in place, so references returned for earlier counts stay valid
    // when new counts are added.
    if (it == cache.end()) it = cache.emplace(count, MakeTiny(count)).first;
    return it->second;
}

fs::path MixArchive() {
    // Built once, by the first benchmark that needs it.
    static const fs::path path = [] {
        fs::path p = WorkDir() / "mix.vya";
        BuildArchive(p, Mix());
        return p;
    }();
    return path;
}

fs::path MixZip() {
    static const fs::path path = [] {
        fs::path p = WorkDir() / "mix.zip";
        BuildFolderAndZip(WorkDir() / "mixfolder", p, Mix());
        return p;
    }();
    return path;
}

fs::path TinyArchive(size_t count) {
    const fs::path p = WorkDir() / ("tiny" + std::to_string(count) + ".vya");
    // Built only when missing. WorkDir empties the folder at the start of the process, so each
    // count is built once per run.
    if (!fs::exists(p)) BuildArchive(p, Tiny(count));
    return p;
}

fs::path TinyZip(size_t count) {
    const fs::path p = WorkDir() / ("tiny" + std::to_string(count) + ".zip");
    if (!fs::exists(p)) BuildFolderAndZip(WorkDir() / ("tinyfolder" + std::to_string(count)), p, Tiny(count));
    return p;
}

uint64_t TotalBytes(const std::vector<SampleFile>& files) {
    uint64_t total = 0;
    for (const SampleFile& f : files) total += f.content.size();
    return total;
}

// ---- building ----------------------------------------------------------

void BM_VyaBuildBatch(benchmark::State& state) {
    const auto& files = Mix();
    const fs::path path = WorkDir() / "build.vya";
    // Each iteration rebuilds the whole archive, and MB_out is taken from the last build.
    for (auto _ : state) BuildArchive(path, files);
    state.counters["objects"] = static_cast<double>(files.size());
    state.counters["MB_in"] = static_cast<double>(TotalBytes(files)) / 1e6;
    state.counters["MB_out"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_VyaBuildBatch)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ZipBuild(benchmark::State& state) {
    const auto& files = Mix();
    const fs::path zip = WorkDir() / "build.zip";
    BuildFolderAndZip(WorkDir() / "mixfolder", zip, files);  // the folder is written once, untimed
    // Each timed iteration finds the folder present, so it only deletes and rebuilds the zip.
    for (auto _ : state) BuildFolderAndZip(WorkDir() / "mixfolder", zip, files);
    state.counters["objects"] = static_cast<double>(files.size());
    state.counters["MB_out"] = static_cast<double>(fs::file_size(zip)) / 1e6;
}
BENCHMARK(BM_ZipBuild)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// ---- opening -----------------------------------------------------------

void BM_VyaOpen(benchmark::State& state) {
    const std::string path = LibPath(MixArchive());
    // The timing covers opening, reading the object count and closing.
    for (auto _ : state) {
        VyArchive archive{};
        archive.Open(path.c_str());
        benchmark::DoNotOptimize(archive.GetNumFiles());
        archive.Close();
    }
}
BENCHMARK(BM_VyaOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- one object by name ---------------------------------------------------

void BM_VyaLookupRead(benchmark::State& state) {
    // The entry count comes from the benchmark argument: 1000, 10000 or 100000.
    const size_t count = static_cast<size_t>(state.range(0));
    const auto& files = Tiny(count);
    VyArchive archive{};
    // The archive is opened once outside the loop, so only the name lookup and the read are timed.
    archive.Open(LibPath(TinyArchive(count)).c_str());
    std::mt19937 random(5);
    for (auto _ : state) {
        // The fixed seed repeats the same pick sequence in every run.
        const SampleFile& f = files[random() % count];
        void* data = nullptr;
        benchmark::DoNotOptimize(archive.GetFileData(f.name.c_str(), &data, nullptr, true));
        // GetFileData leaves memory in data, and the loop frees it after each read.
        _VyFE_Free(data);
    }
    archive.Close();
}
BENCHMARK(BM_VyaLookupRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_VyaLookupOnly(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const auto& files = Tiny(count);
    VyArchive archive{};
    archive.Open(LibPath(TinyArchive(count)).c_str());
    std::mt19937 random(5);
    // Times FindFile alone, without reading the data.
    for (auto _ : state) benchmark::DoNotOptimize(archive.FindFile(files[random() % count].name.c_str(), true));
    archive.Close();
}
BENCHMARK(BM_VyaLookupOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

// Open, find, read and close per object, as one unzip run does.
void BM_VyaOpenLookupRead(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const auto& files = Tiny(count);
    const std::string path = LibPath(TinyArchive(count));
    std::mt19937 random(5);
    // Every iteration pays for a full open and close, matching unzip, which starts a new process
    // per object.
    for (auto _ : state) {
        VyArchive archive{};
        archive.Open(path.c_str());
        void* data = nullptr;
        benchmark::DoNotOptimize(archive.GetFileData(files[random() % count].name.c_str(), &data, nullptr, true));
        _VyFE_Free(data);
        archive.Close();
    }
}
BENCHMARK(BM_VyaOpenLookupRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipLookupRead(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const auto& files = Tiny(count);
    const std::string zip = TinyZip(count).string();
    std::mt19937 random(5);
    for (auto _ : state) {
        const std::string command =
            "unzip -p '" + zip + "' '" + NativeName(files[random() % count].name) + "' >/dev/null";
        // A non-zero exit status marks the run as failed through SkipWithError.
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    }
}
BENCHMARK(BM_UnzipLookupRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- everything back --------------------------------------------------------

void BM_VyaReadAll(benchmark::State& state) {
    const std::string path = LibPath(MixArchive());
    uint64_t bytes = 0;
    for (auto _ : state) {
        VyArchive archive{};
        archive.Open(path.c_str());
        // Reset on each pass, so the counter holds the bytes of one pass;
        // kIsIterationInvariantRate multiplies that by the iteration count and divides by the
        // elapsed time.
        bytes = 0;
        for (auto it = archive.BeginIterator(); it != archive.EndIterator(); ++it) {
            // Directory entries are skipped, so only files are read.
            if (it->IsDirectory()) continue;
            void* data = nullptr;
            bytes += archive.GetFileData(*it, &data, nullptr, true);
            _VyFE_Free(data);
        }
        archive.Close();
    }
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VyaReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipReadAll(benchmark::State& state) {
    const std::string zip = MixZip().string();
    const uint64_t bytes = TotalBytes(Mix());
    const fs::path out = WorkDir() / "unzipped";
    for (auto _ : state) {
        // Clearing the previous output is paused so that only extraction is timed; -o overwrites
        // without asking.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        const std::string command = "unzip -qq -o '" + zip + "' -d '" + out.string() + "'";
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    }
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UnzipReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// unzip to a pipe: decompression without creating 10 000 files
void BM_UnzipReadAllToPipe(benchmark::State& state) {
    const std::string zip = MixZip().string();
    const uint64_t bytes = TotalBytes(Mix());
    for (auto _ : state) {
        const std::string command = "unzip -p '" + zip + "' >/dev/null";
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    }
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UnzipReadAllToPipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Calling WorkDir here creates the folder if no benchmark used it, and the whole fixture tree
    // is then deleted.
    fs::remove_all(WorkDir());
    return 0;
}
