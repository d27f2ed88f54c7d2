// pack and unpack: compressed single files ("VyFF1") through VyFile.
#include "Commands.h"
#include "FileIo.h"
#include "MessageBoxHandler.h"
#include "PasswordSource.h"
#include "Secrets.h"
#include "ToolErrors.h"

#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFormat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// The library takes the password as the text after the last '?' of the file
// name, so neither names nor passwords may contain one.
void RefuseQuestionMark(const std::string& text, const std::string& what) {
    if (text.find('?') != std::string::npos)
        throw CommandFailure(what + ": must not contain '?' (the library reads a password after it)");
}

// The name as the library takes it, into `name`: with a password it holds
// the secret too, so it is a SecretString.
void LibraryName(const std::string& path, const std::string* password, SecretString& name) {
    RefuseQuestionMark(path, path);
    name.Append(path);
    if (password != nullptr) {
        RefuseQuestionMark(*password, "the password");
        name.Append("?", 1);
        name.Append(*password);
    }
    if (name.Text().size() > VyFileMaxNameLength)
        throw CommandFailure(path + ": name too long for the library (255 characters with the password)");
}

unsigned short PackFormat(const Options& options) {
    switch (options.coder) {
        case CoderChoice::Plain:
            return 0;
        case CoderChoice::Huffman:
            return VyFormatHuffman;
        default:
            return VyFormatLZJ;
    }
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Reads a compressed file's header, to know beforehand whether a password is
// needed and to refuse content longer than memory may hold before the library
// reserves it. Plain files have no header.
bool IsEncryptedCompressedFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw CommandFailure(path + ": cannot open (" + SystemReason(errno) + ")");
    unsigned char head[16] = {};
    std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got < sizeof head || std::memcmp(head, "VyFF1\0", 6) != 0) return false;
    CheckObjectSize(path + " (decoded)", LittleEndian32(head + 12));
    unsigned format = head[10] | (head[11] << 8);
    return (format & VyFormatEncrypted) != 0;
}

// A VyFile that is closed on every path out of a command.
struct OpenVyFile {
    VyFile file;
    ~OpenVyFile() {
        if (file.IsOpen()) file.CloseFile();
    }
};

}  // namespace

int RunPack(CommandContext& context) {
    const Options& options = context.options;
    const std::string& input = options.operands[0];
    const std::string& output = options.operands[1];
    if (output == "-") throw CommandFailure("pack writes a file; '-' is not possible as OUTPUT");
    CheckOutputFree(output, options.force);
    std::string partial = output + ".vyarc-part";
    CheckWorkFileFree(partial);
    const std::string* password = nullptr;
    if (options.encrypt) password = &context.passwords.ForWriting(output);
    SecretString target;
    LibraryName(partial, password, target);

    Bytes data = ReadWholeFile(input);
    VyResult saved = VyResultError;
    {
        OpenVyFile content;
        // The library works on its own copy, which the save encrypts in place.
        // It wants a block even for no content, which an empty vector lacks.
        unsigned char none = 0;
        void* block = data.empty() ? &none : data.data();
        if (content.file.OpenMemory(block, static_cast<unsigned>(data.size()), true) != VyResultOk)
            throw CommandFailure(input + ": the library cannot take the content");
        saved = content.file.CloseFile(target.Text().c_str(), PackFormat(options));
    }
    std::error_code error;
    if (saved != VyResultOk || !fs::exists(partial, error)) {
        fs::remove(partial, error);  // never leave a cut file behind
        throw CommandFailure(output + ": could not be written");
    }
    fs::rename(partial, output, error);
    if (error) {
        fs::remove(partial, error);
        throw CommandFailure(output + ": cannot replace (" + error.message() + ")");
    }
    return ExitOk;
}

int RunUnpack(CommandContext& context) {
    const Options& options = context.options;
    const std::string& input = options.operands[0];
    const std::string& output = options.operands[1];
    if (input == "-") throw CommandFailure("unpack reads a file; '-' is not possible as INPUT");
    if (!fs::is_regular_file(input)) throw CommandFailure(input + ": no such file");
    CheckOutputFree(output, options.force);
    const std::string* password = nullptr;
    if (IsEncryptedCompressedFile(input)) password = &context.passwords.ForReading(input);
    SecretString name;
    LibraryName(input, password, name);
    const std::uint64_t inputSize = fs::file_size(input);
    CheckObjectSize(input, inputSize);
    if (inputSize == 0) {
        // An empty file is plain content of nothing (what pack writes for an
        // empty input); the library opens no empty file for reading.
        WriteWholeFile(output, nullptr, 0, options.force);
        return ExitOk;
    }

    OpenVyFile content;
    VyResult opened = content.file.OpenCompressedFile(name.Text().c_str(), true);
    bool damaged = context.messageBoxes.TakeDamageAlarm();
    if (opened != VyResultOk || damaged) {
        if (password != nullptr)
            throw CommandFailure(input + ": damaged, or the password is wrong (checksum mismatch)");
        throw CommandFailure(input + ": damaged (checksum mismatch) or cannot be read");
    }
    if (!content.file.IsMemoryUsed() && content.file.CopyToMemory() != VyResultOk)
        throw CommandFailure(input + ": cannot be read");
    WriteWholeFile(output, content.file.GetBuffer(), content.file.GetSize(), options.force);
    return ExitOk;
}

}  // namespace vyarc
