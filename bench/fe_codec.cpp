// The library's coders against zlib on the same inputs, in one process:
// text, a real binary (this benchmark's own executable), random bytes and
// long runs. Throughput counts uncompressed bytes; "ratio" is compressed size
// over input size (1 when a coder gives its input back).
#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyResult.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Each value indexes kInputNames through Label, so the order here must match that array;
// benchmarks pass one of these values as state.range(0).
enum Input { kText, kBinary, kRandom, kRuns };
const char* const kInputNames[] = {"text", "binary", "random", "runs"};

// Seed 1 makes every run build the same text. The geometric draw with p = 0.08 mostly yields small
// numbers, so the first words are the most frequent. The modulo folds larger draws back into the
// word list.
Bytes MakeText(size_t size) {
    static const char* const words[] = {
        "the",    "tree",    "grows",  "a",       "branch",   "of",       "oak",    "and",     "birch",
        "leaves", "in",      "spring", "archive", "file",     "with",     "its",    "bark",    "light",
        "falls",  "through", "green",  "wind",    "is",       "to",       "from",   "every",   "ring",
        "root",   "seed",    "summer", "autumn",  "beech",    "spruce",   "needle", "Der",     "Baum",
        "wächst", "im",      "Licht",  "und",     "Schatten", "zwischen", "den",    "Blättern"};
    std::mt19937 gen(1);
    std::geometric_distribution<int> pick(0.08);
    std::string text;
    while (text.size() < size) {
        text += words[pick(gen) % static_cast<int>(std::size(words))];
        // r is uniform in 0..15, so about one word in sixteen ends with ". ", one in sixteen with
        // ",\n", and the rest with a space.
        const uint32_t r = gen() % 16;
        text += r == 0 ? ". " : r == 1 ? ",\n" : " ";
    }
    // The loop overshoots by up to one word plus separator, so the string is cut to exactly size
    // bytes, possibly mid-word.
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

// Reads the running program's own file through the Linux /proc path and repeats it end to end
// until size bytes are filled.
Bytes MakeBinary(size_t size) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const Bytes exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this check an empty read would leave the fill loop below spinning forever.
    if (exe.empty()) throw std::runtime_error("cannot read the executable");
    Bytes out;
    while (out.size() < size) out.insert(out.end(), exe.begin(), exe.end());
    out.resize(size);
    return out;
}

// Seed 2; each byte keeps the low 8 bits of one 32-bit draw, giving data that should not compress.
Bytes MakeRandom(size_t size) {
    std::mt19937 gen(2);
    Bytes out(size);
    for (auto& b : out) b = static_cast<uint8_t>(gen());
    return out;
}

// Each run repeats one byte, chosen as (draw % 8) * 31, so one of 0, 31, …, 217. Run lengths are
// 16 to 4015 bytes, and the last run is cut at size.
Bytes MakeRuns(size_t size) {
    std::mt19937 gen(3);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        const uint8_t value = static_cast<uint8_t>(gen() % 8 * 31);
        const size_t run = 16 + gen() % 4000;
        for (size_t i = 0; i < run && out.size() < size; ++i) out.push_back(value);
    }
    return out;
}

// Memoizes each (input, size) pair in a function-local map, so each generator runs once per pair
// however many benchmarks ask. A map reference stays valid when later pairs are inserted. An empty
// slot means "not built yet". Any input value other than the first three builds runs.
const Bytes& InputData(int input, size_t size) {
    static std::map<std::pair<int, size_t>, Bytes> cache;
    auto& slot = cache[{input, size}];
    if (slot.empty()) {
        switch (input) {
            case kText:
                slot = MakeText(size);
                break;
            case kBinary:
                slot = MakeBinary(size);
                break;
            case kRandom:
                slot = MakeRandom(size);
                break;
            default:
                slot = MakeRuns(size);
                break;
        }
    }
    return slot;
}

// Throughput is iterations times the uncompressed size, also for decompression. For example, 1 MiB
// compressed to 262144 bytes gives ratio 0.25. range(0) must be 0..3 to index kInputNames.
void Label(benchmark::State& state, size_t inputSize, size_t outputSize) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(inputSize));
    state.counters["ratio"] = static_cast<double>(outputSize) / static_cast<double>(inputSize);
    state.SetLabel(kInputNames[state.range(0)]);
}

// ---- the library's coders ----

using Compressor = unsigned char* (*)(unsigned char*, uint32_t*);
using Decompressor = unsigned char* (*)(const unsigned char*, uint32_t, uint32_t);

// Both wrappers fit the arithmetic coder to the Compressor and Decompressor signatures by passing
// nullptr as its first argument.
unsigned char* ArithCounted(unsigned char* data, uint32_t* length) { return VyArithCompress(nullptr, data, length); }
unsigned char* ArithDecodeCounted(const unsigned char* block, uint32_t size, uint32_t length) {
    return VyArithDecompress(nullptr, block, size, length);
}

// Copies the cached input outside the timed loop, because the Compressor signature takes a
// non-const pointer. length is reset every pass because the coder overwrites it with the output
// size.
template <Compressor compress>
void BM_Compress(benchmark::State& state) {
    Bytes input = InputData(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
    uint32_t outSize = 0;
    for (auto _ : state) {
        uint32_t length = static_cast<uint32_t>(input.size());
        unsigned char* block = compress(input.data(), &length);
        outSize = length;
        // When the coder hands back the input buffer itself, there is nothing separate to free.
        if (block != input.data()) _VyFE_Free(block);
        benchmark::DoNotOptimize(block);
    }
    Label(state, input.size(), outSize);
}

// Compresses once, untimed, and times only decoding. The decoder gets the compressed length and
// the original size.
template <Compressor compress, Decompressor decompress>
void BM_Decompress(benchmark::State& state) {
    Bytes input = InputData(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
    uint32_t length = static_cast<uint32_t>(input.size());
    unsigned char* block = compress(input.data(), &length);
    // Getting the input pointer back means there is no compressed block to decode, so this case is
    // reported instead of measured.
    if (block == input.data()) {
        state.SkipWithError("input does not shrink");
        return;
    }
    for (auto _ : state) {
        unsigned char* out = decompress(block, length, static_cast<uint32_t>(input.size()));
        benchmark::DoNotOptimize(out);
        _VyFE_Free(out);
    }
    _VyFE_Free(block);
    Label(state, input.size(), length);
}

// ---- zlib ----

Bytes Deflate(const Bytes& input, int level, int strategy) {
    // The zero-initialised stream leaves the allocator fields null, which makes zlib use its
    // defaults. windowBits 15 and memLevel 8 select the zlib wrapper with a 32 KiB window.
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
    // Sizing the output with deflateBound lets a single Z_FINISH call finish the stream; anything
    // but Z_STREAM_END is thrown as an error.
    Bytes out(deflateBound(&zs, input.size()));
    zs.next_in = const_cast<Bytef*>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// out must already hold the exact uncompressed size; one Z_FINISH call decodes everything into it.
// windowBits 15 matches Deflate.
void Inflate(const Bytes& block, Bytes& out) {
    z_stream zs{};
    inflateInit2(&zs, 15);
    zs.next_in = const_cast<Bytef*>(block.data());
    zs.avail_in = static_cast<uInt>(block.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("inflate");
    inflateEnd(&zs);
}

// Stream setup, the output allocation and the compression are all inside the timed loop. The input
// is the cached buffer, taken by reference.
template <int level, int strategy>
void BM_ZlibDeflate(benchmark::State& state) {
    const Bytes& input = InputData(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
    size_t outSize = 0;
    for (auto _ : state) outSize = Deflate(input, level, strategy).size();
    Label(state, input.size(), outSize);
}

// Compresses once, untimed, and reuses one output buffer so that only inflate is timed.
template <int level, int strategy>
void BM_ZlibInflate(benchmark::State& state) {
    const Bytes& input = InputData(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
    const Bytes block = Deflate(input, level, strategy);
    Bytes out(input.size());
    for (auto _ : state) {
        Inflate(block, out);
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, input.size(), block.size());
}

constexpr int64_t kMiB = 1 << 20;

// Registers 4 inputs × 2 sizes = 8 runs per benchmark, each run for at least 0.3 s.
void Inputs(benchmark::internal::Benchmark* b) {
    for (int input : {kText, kBinary, kRandom, kRuns})
        for (int64_t size : {kMiB, 16 * kMiB}) b->Args({input, size});
    b->Unit(benchmark::kMillisecond)->MinTime(0.3);
}

// The arithmetic coder divides its range by the input length, which only
// works up to about 2^23 bytes; it is measured at 1 and 8 MiB.
void ArithInputs(benchmark::internal::Benchmark* b) {
    // The same grid, with 8 MiB as the upper size.
    for (int input : {kText, kBinary, kRandom, kRuns})
        for (int64_t size : {kMiB, 8 * kMiB}) b->Args({input, size});
    b->Unit(benchmark::kMillisecond)->MinTime(0.3);
}

}  // namespace

// Each library coder sits next to zlib at level 6: Huffman against Z_HUFFMAN_ONLY, which skips
// string matching, and LZJ against the default strategy.
BENCHMARK(BM_Compress<VyHuffmanCompress>)->Name("Huffman/compress")->Apply(Inputs);
BENCHMARK(BM_Decompress<VyHuffmanCompress, VyHuffmanDecompress>)->Name("Huffman/decompress")->Apply(Inputs);
BENCHMARK(BM_ZlibDeflate<6, Z_HUFFMAN_ONLY>)->Name("zlib-huffman-only/deflate")->Apply(Inputs);
BENCHMARK(BM_ZlibInflate<6, Z_HUFFMAN_ONLY>)->Name("zlib-huffman-only/inflate")->Apply(Inputs);
BENCHMARK(BM_Compress<VyLZJCompress>)->Name("LZJ/compress")->Apply(Inputs);
BENCHMARK(BM_Decompress<VyLZJCompress, VyLZJDecompress>)->Name("LZJ/decompress")->Apply(Inputs);
BENCHMARK(BM_ZlibDeflate<6, Z_DEFAULT_STRATEGY>)->Name("zlib-6/deflate")->Apply(Inputs);
BENCHMARK(BM_ZlibInflate<6, Z_DEFAULT_STRATEGY>)->Name("zlib-6/inflate")->Apply(Inputs);
BENCHMARK(BM_Compress<ArithCounted>)->Name("Arith/compress")->Apply(ArithInputs);
BENCHMARK(BM_Decompress<ArithCounted, ArithDecodeCounted>)->Name("Arith/decompress")->Apply(ArithInputs);

BENCHMARK_MAIN();
