// encode, decode, crypt and hash: the library's coders, cipher and checksum
// applied to whole files.
#include "Commands.h"
#include "FileIo.h"
#include "PasswordSource.h"
#include "ShownName.h"
#include "ToolErrors.h"

#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyHash.h>
#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyResult.h>

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace vyarc {
namespace {

// A block the library allocated; released with the library's own free.
struct LibraryBlockDeleter {
    // std::unique_ptr calls its deleter only for a non-null pointer, so an empty LibraryBlock
    // never reaches the library's free.
    void operator()(unsigned char* block) const { _VyFE_Free(block); }
};
using LibraryBlock = std::unique_ptr<unsigned char, LibraryBlockDeleter>;

// Gives the coder's name for messages; Unset and Plain both fall to the default and read "plain".
const char* CoderName(CoderChoice coder) {
    switch (coder) {
        case CoderChoice::Huffman:
            return "huffman";
        case CoderChoice::Lzj:
            return "lzj";
        case CoderChoice::Arith:
            return "arith";
        default:
            return "plain";
    }
}

// Returns the coded block and writes its length through `length`. RunEncode reads a result equal
// to `data` as "did not shrink", and the default branch returns exactly that, so Plain or Unset
// never produce output.
unsigned char* Compress(CoderChoice coder, unsigned char* data, std::uint32_t* length) {
    switch (coder) {
        case CoderChoice::Huffman:
            return VyHuffmanCompress(data, length);
        case CoderChoice::Lzj:
            return VyLZJCompress(data, length);
        case CoderChoice::Arith:
            return VyArithCompress(nullptr, data, length);
        default:
            return data;
    }
}

// The decoded length must be known in advance. The default branch returns null, which RunDecode
// reports as an invalid block.
unsigned char* Decompress(CoderChoice coder, const unsigned char* block, std::uint32_t blockLength,
                          std::uint32_t decodedLength) {
    switch (coder) {
        case CoderChoice::Huffman:
            return VyHuffmanDecompress(block, blockLength, decodedLength);
        case CoderChoice::Lzj:
            return VyLZJDecompress(block, blockLength, decodedLength);
        case CoderChoice::Arith:
            return VyArithDecompress(nullptr, block, blockLength, decodedLength);
        default:
            return nullptr;
    }
}

// "-" is shown as standard input in messages; any other operand is shown unchanged.
std::string NameOf(const std::string& operand) { return operand == "-" ? "standard input" : operand; }

}  // namespace

int RunEncode(CommandContext& context) {
    const Options& options = context.options;
    const std::string& input = options.operands[0];
    const std::string& output = options.operands[1];
    // The output is checked before the input is read, so an existing output is refused before any
    // work is done.
    CheckOutputFree(output, options.force);
    Bytes data = ReadWholeFile(input);
    auto length = static_cast<std::uint32_t>(data.size());
    // The coders cannot code empty input; it cannot shrink either.
    unsigned char* coded = data.empty() ? data.data() : Compress(options.coder, data.data(), &length);
    // Empty input also lands here, because `coded` is then set to `data.data()` directly.
    if (coded == data.data()) {
        ReportError(NameOf(input) + ": does not shrink with " + CoderName(options.coder) + "; nothing written");
        return ExitNotShrunk;
    }
    // Ownership moves to LibraryBlock only here, so the library's free is never given the buffer
    // that `data` owns.
    LibraryBlock block(coded);
    WriteWholeFile(output, block.get(), length, options.force);
    return ExitOk;
}

int RunDecode(CommandContext& context) {
    const Options& options = context.options;
    const std::string& input = options.operands[0];
    const std::string& output = options.operands[1];
    // CheckCombinations refuses decode without --size, so `*options.size` has a value here.
    CheckObjectSize("--size", *options.size);
    CheckOutputFree(output, options.force);
    Bytes block = ReadWholeFile(input);
    auto decodedLength = static_cast<std::uint32_t>(*options.size);
    // A decoded length of 0 writes an empty file without looking at the input at all.
    if (decodedLength == 0) {
        WriteWholeFile(output, nullptr, 0, options.force);
        return ExitOk;
    }
    // An empty input with a nonzero size is refused before the library sees it.
    if (block.empty()) throw CommandFailure(NameOf(input) + ": empty, not a coded block");
    LibraryBlock decoded(
        Decompress(options.coder, block.data(), static_cast<std::uint32_t>(block.size()), decodedLength));
    if (!decoded)
        throw CommandFailure(NameOf(input) + ": not a valid " + CoderName(options.coder) + " block for " +
                             std::to_string(decodedLength) + " bytes");
    WriteWholeFile(output, decoded.get(), decodedLength, options.force);
    return ExitOk;
}

int RunCrypt(CommandContext& context) {
    const Options& options = context.options;
    const std::string& input = options.operands[0];
    const std::string& output = options.operands[1];
    CheckOutputFree(output, options.force);
    // The password is obtained before the input is read.
    const std::string& password = context.passwords.ForReading(NameOf(input));
    Bytes data = ReadWholeFile(input);
    // The cipher reseeds per call, so the whole input goes through one call.
    VyFE_CryptObject(data.data(), password.c_str(), static_cast<std::int32_t>(data.size()));
    // The cipher works in place, so the output has exactly the input's length.
    WriteWholeFile(output, data.data(), data.size(), options.force);
    return ExitOk;
}

int RunHash(CommandContext& context) {
    // A file that cannot be read is reported and skipped. The remaining files are still hashed,
    // and the status becomes ExitFailure.
    int status = ExitOk;
    for (const std::string& name : context.options.operands) {
        try {
            Bytes data = ReadWholeFile(name);
            std::uint64_t hash = VyFE_CreateHash64(data.data(), static_cast<int>(data.size()));
            // Each line is the hash as 16 lowercase hex digits, two spaces, then the shown name.
            std::printf("%016" PRIx64 "  %s\n", hash, ShownName(name).c_str());
        } catch (const CommandFailure& failure) {
            ReportError(failure.what());
            status = ExitFailure;
        }
    }
    std::fflush(stdout);
    return status;
}

}  // namespace vyarc
