/*
 * Wraps the C-style coder calls for tests and builds deterministic inputs. Compress wrappers treat
 * a returned input pointer as "no shrink", and decompress wrappers treat null as rejection. Any
 * other result is copied into a Bytes and freed with _VyFE_Free. TakeLogMessages must run once to
 * drain the log before the step whose messages a test checks.
 */
#include "CodecTestSupport.h"

#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyResult.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <chrono>
#include <stdexcept>
#include <sstream>

namespace codectest {
namespace {

using Compressor = unsigned char* (*)(unsigned char*, uint32_t*);

// The input arrives by value, so the compressor gets a mutable pointer into this private copy. A
// returned input pointer means "did not shrink" and must leave length unchanged; otherwise the
// test run throws.
std::optional<Bytes> RunCompressor(Compressor compress, Bytes input) {
    uint32_t length = static_cast<uint32_t>(input.size());
    unsigned char* result = compress(input.data(), &length);
    if (result == input.data()) {
        if (length != input.size()) throw std::runtime_error("length changed although the input came back");
        return std::nullopt;
    }
    Bytes block(result, result + length);
    _VyFE_Free(result);
    return block;
}

// Decoders return null for a rejected block. Otherwise exactly length bytes (the requested
// uncompressed length) are copied out before the buffer is freed.
std::optional<Bytes> Adopt(unsigned char* result, uint32_t length) {
    if (!result) return std::nullopt;
    Bytes out(result, result + length);
    _VyFE_Free(result);
    return out;
}

}  // namespace

Bytes FromHex(const std::string& hex) {
    Bytes out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

std::string ToHex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Prints two upper-case digits per byte, with a single space before all but the first, as
        // in "2A 02 0C". buf holds the space, the two digits and the terminator.
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::optional<Bytes> HuffmanCompress(Bytes input) { return RunCompressor(VyHuffmanCompress, std::move(input)); }
std::optional<Bytes> LZJCompress(Bytes input) { return RunCompressor(VyLZJCompress, std::move(input)); }

std::optional<Bytes> ArithCompress(Bytes input, const uint32_t* table) {
    uint32_t length = static_cast<uint32_t>(input.size());
    // A null table leaves the frequency header in the block. A caller table is handed to the coder
    // and the same table must be passed again to decompress.
    unsigned char* result = VyArithCompress(table, input.data(), &length);
    if (result == input.data()) {
        if (length != input.size()) throw std::runtime_error("length changed although the input came back");
        return std::nullopt;
    }
    return Adopt(result, length);
}

std::optional<Bytes> HuffmanDecompress(const Bytes& block, uint32_t uncompressedLength) {
    return Adopt(VyHuffmanDecompress(block.data(), static_cast<uint32_t>(block.size()), uncompressedLength),
                 uncompressedLength);
}

std::optional<Bytes> LZJDecompress(const Bytes& block, uint32_t uncompressedLength) {
    return Adopt(VyLZJDecompress(block.data(), static_cast<uint32_t>(block.size()), uncompressedLength),
                 uncompressedLength);
}

std::optional<Bytes> ArithDecompress(const Bytes& block, uint32_t uncompressedLength, const uint32_t* table) {
    return Adopt(VyArithDecompress(table, block.data(), static_cast<uint32_t>(block.size()), uncompressedLength),
                 uncompressedLength);
}

std::vector<std::string> TakeLogMessages() {
    static std::streamoff consumed = 0;
    static bool started = false;
    if (!started) {
        // Test processes may run side by side; each keeps its own log book.
        auto dir = std::filesystem::temp_directory_path() /
                   ("fe_codec_log_" + std::to_string(std::random_device{}()) + "_" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        // Changing the working directory makes the log file VyFile.txt, which is read below by a
        // relative name, sit in this folder for the whole process.
        std::filesystem::current_path(dir);
        // The scratch folder goes away with the process.
        static struct RemoveAtExit {
            std::filesystem::path path;
            ~RemoveAtExit() {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } cleanup{dir};
        VyFE_SetFileSystemLogUp(true);
        started = true;
    }
    std::ifstream in("VyFile.txt", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> messages;
    std::istringstream lines(all.substr(static_cast<size_t>(consumed)));
    // Remembers how much of the file has already been returned, so the next call starts after it
    // and each line is handed out once.
    consumed = static_cast<std::streamoff>(all.size());
    // Each line is taken to start with a 12-character stamp: an eight-character time, a space, two
    // tabs and a space. Lines shorter than that are kept whole.
    const size_t stampLength = std::string("00:00:00 \t\t ").size();
    for (std::string line; std::getline(lines, line);)
        messages.push_back(line.size() >= stampLength ? line.substr(stampLength) : line);
    return messages;
}

Bytes RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<uint8_t>(gen());
    return out;
}

Bytes EnglishLikeText(size_t size, uint32_t seed) {
    static const char* const words[] = {"the",  "tree",   "grows",  "a",     "branch", "of",      "oak",
                                        "and",  "birch",  "leaves", "in",    "spring", "archive", "file",
                                        "with", "its",    "bark",   "light", "falls",  "through", "green",
                                        "wind", "is",     "to",     "from",  "every",  "ring",    "root",
                                        "seed", "summer", "autumn", "beech", "spruce", "needle"};
    std::mt19937 gen(seed);
    // A geometric draw with p = 0.12 favours the first words, and indexes past the 34-word list
    // wrap with the modulo.
    std::geometric_distribution<int> pick(0.12);
    std::string text;
    while (text.size() < size) {
        const int index = pick(gen) % static_cast<int>(std::size(words));
        text += words[index];
        const uint32_t r = gen() % 16;
        // The separator is ". " or ",\n" one time in 16 each, and a single space otherwise. The
        // text is then cut to size, possibly mid-word.
        text += r == 0 ? ". " : r == 1 ? ",\n" : " ";
    }
    text.resize(size);
    return FromText(text);
}

Bytes Runs(size_t size, uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        // Values 0, 60, 120 or 180 in runs of 1 to 3000 bytes; the last run is clipped at size.
        const uint8_t value = static_cast<uint8_t>(gen() % 4 * 60);
        const size_t run = 1 + gen() % 3000;
        for (size_t i = 0; i < run && out.size() < size; ++i) out.push_back(value);
    }
    return out;
}

Bytes Periodic(size_t size, size_t period, uint32_t seed) {
    const Bytes pattern = RandomBytes(period, seed);
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = pattern[i % period];
    return out;
}

Bytes Skewed(size_t size) {
    // Counts 1, 1, 2, 3, 5, 8, ... make every merge take the newest node:
    // a tree as deep as it has leaves.
    std::vector<uint64_t> counts = {1, 1};
    while (counts.size() < 40) counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
    Bytes out;
    // counts[k] is the (k+1)th Fibonacci number, and the first k+1 counts sum to F(k+3) − 1. For
    // size 200000, symbols 0 to 25 (values 0 to 125) appear: 196417 bytes after 25 symbols, then
    // 3583 bytes of the 26th.
    for (size_t s = 0; s < counts.size() && out.size() < size; ++s)
        for (uint64_t i = 0; i < counts[s] && out.size() < size; ++i) out.push_back(static_cast<uint8_t>(s * 5));
    std::mt19937 gen(7);
    // The shuffle uses a fixed seed, so equal values are spread out yet the output is the same on
    // every run.
    std::shuffle(out.begin(), out.end(), gen);
    return out;
}

Bytes OwnExecutable(size_t maxSize) {
    // Reads the running binary through /proc/self/exe, a Linux path; if it cannot be opened, the
    // result is empty.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (out.size() > maxSize) out.resize(maxSize);
    return out;
}

}  // namespace codectest
