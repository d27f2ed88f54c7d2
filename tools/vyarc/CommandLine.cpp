/*
 * Turns argv into an Options record in one left-to-right scan. The first word that is not an
 * option chooses the command from CommandTable, and later words become operands. Options are
 * looked up in kOptions and checked against the chosen command when they appear, so only universal
 * options may come before the command. After the scan, --help or --version returns at once.
 * Otherwise the operand count is checked, then combinations of options, and finally a supplied
 * password turns on encryption.
 */
#include "CommandLine.h"
#include "PasswordSource.h"

#include "ToolErrors.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace vyarc {
namespace {

// Every option the tool knows. `value` options take the next argument (or
// the text after '=').
enum class OptionId {
    Help,
    Version,
    Force,
    Quiet,
    Log,
    Long,
    Plain,
    Huffman,
    Lzj,
    Arith,
    Encrypt,
    Decrypt,
    PasswordFile,
    As,
    Directory,
    Size,
    Dereference,
    PreserveSetid,
    AllowOutsideLinks,
    Threads,
};

struct OptionSpec {
    const char* longName;
    char shortName;
    OptionId id;
    bool takesValue;
};

// A shortName of 0 means the option has no short spelling. `takesValue` options read their value
// from after '=', from the rest of a short argument, or from the next argument.
constexpr OptionSpec kOptions[] = {
    {"help", 'h', OptionId::Help, false},
    {"version", 0, OptionId::Version, false},
    {"force", 'f', OptionId::Force, false},
    {"quiet", 'q', OptionId::Quiet, false},
    {"log", 0, OptionId::Log, false},
    {"long", 'l', OptionId::Long, false},
    {"plain", 0, OptionId::Plain, false},
    {"huffman", 0, OptionId::Huffman, false},
    {"lzj", 0, OptionId::Lzj, false},
    {"arith", 0, OptionId::Arith, false},
    {"encrypt", 0, OptionId::Encrypt, false},
    {"decrypt", 0, OptionId::Decrypt, false},
    {"password-file", 0, OptionId::PasswordFile, true},
    {"as", 0, OptionId::As, true},
    {"directory", 'C', OptionId::Directory, true},
    {"size", 0, OptionId::Size, true},
    {"dereference", 0, OptionId::Dereference, false},
    {"preserve-setid", 0, OptionId::PreserveSetid, false},
    {"allow-outside-links", 0, OptionId::AllowOutsideLinks, false},
    {"threads", 0, OptionId::Threads, true},
};

// What each subcommand accepts besides --help, --quiet and --log, and how
// many operands it takes (maxOperands -1: no upper bound).
struct CommandSpec {
    // Operand counts include the archive or input name. For example, create needs 2: the archive
    // and at least one path.
    const char* name;
    std::vector<OptionId> options;
    int minOperands;
    int maxOperands;
};

using O = OptionId;
const std::vector<CommandSpec>& CommandTable() {
    // The table is built once, on the first call, and shared by every later lookup.
    static const std::vector<CommandSpec> table = {
        {"create",
         {O::Force, O::Plain, O::Huffman, O::Lzj, O::Encrypt, O::PasswordFile, O::Dereference, O::Threads},
         2,
         -1},
        {"add", {O::Plain, O::Huffman, O::Lzj, O::Encrypt, O::PasswordFile, O::As, O::Dereference, O::Threads}, 2, -1},
        {"list", {O::Long}, 1, 1},
        {"extract",
         {O::Directory, O::Force, O::PasswordFile, O::PreserveSetid, O::AllowOutsideLinks, O::Threads},
         1,
         -1},
        {"cat", {O::PasswordFile}, 2, 2},
        {"delete", {}, 2, -1},
        {"rename", {}, 3, 3},
        {"reformat", {O::Plain, O::Huffman, O::Lzj, O::Encrypt, O::Decrypt, O::PasswordFile, O::Threads}, 2, -1},
        {"test", {O::PasswordFile, O::Threads}, 1, 1},
        {"pack", {O::Force, O::Plain, O::Huffman, O::Lzj, O::Encrypt, O::PasswordFile}, 2, 2},
        {"unpack", {O::Force, O::PasswordFile}, 2, 2},
        {"encode", {O::Force, O::Huffman, O::Lzj, O::Arith}, 2, 2},
        {"decode", {O::Force, O::Huffman, O::Lzj, O::Arith, O::Size}, 2, 2},
        {"crypt", {O::Force, O::PasswordFile}, 2, 2},
        {"hash", {}, 1, -1},
    };
    return table;
}

// Linear search by exact name; returns null for an unknown word, which the caller reports.
const CommandSpec* FindCommand(const std::string& name) {
    for (const CommandSpec& spec : CommandTable())
        if (name == spec.name) return &spec;
    return nullptr;
}

// These options are accepted with any command and also before a command is named.
bool IsUniversal(OptionId id) { return id == O::Help || id == O::Quiet || id == O::Log || id == O::Version; }

const OptionSpec* FindLongOption(const std::string& name) {
    for (const OptionSpec& spec : kOptions)
        if (name == spec.longName) return &spec;
    return nullptr;
}

// The zero check keeps options without a short spelling from matching a '\0' character.
const OptionSpec* FindShortOption(char name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.shortName != 0 && spec.shortName == name) return &spec;
    return nullptr;
}

// The whole text must be digits that fit in 64 bits. "12k" stops at 'k' and is refused, and so is
// a leading sign or space.
std::uint64_t ParseSize(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        throw UsageError("--size needs a number of bytes, not '" + text + "'");
    return value;
}

// Same whole-text rule as ParseSize, with the value also limited to 1 through kMaxThreads; "0" is
// refused.
unsigned ParseThreads(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 1 || value > kMaxThreads)
        throw UsageError("--threads needs a number from 1 to " + std::to_string(kMaxThreads) + ", not '" + text + "'");
    return value;
}

// Repeating the same coder is allowed, but naming a different one is refused. "--lzj --lzj"
// passes, while "--lzj --huffman" throws.
void SetCoder(Options& options, CoderChoice coder) {
    if (options.coder != CoderChoice::Unset && options.coder != coder)
        throw UsageError("choose only one of --plain, --huffman, --lzj and --arith");
    options.coder = coder;
}

// `value` is ignored by flag options. A repeated value option overwrites the earlier one, so "--as
// a --as b" keeps "b". Bad numbers throw as soon as their option is met.
void Apply(Options& options, const OptionSpec& spec, const std::string& value) {
    switch (spec.id) {
        case O::Help:
            options.help = true;
            break;
        case O::Version:
            options.version = true;
            break;
        case O::Force:
            options.force = true;
            break;
        case O::Quiet:
            options.quiet = true;
            break;
        case O::Log:
            options.log = true;
            break;
        case O::Long:
            options.longListing = true;
            break;
        case O::Plain:
            SetCoder(options, CoderChoice::Plain);
            break;
        case O::Huffman:
            SetCoder(options, CoderChoice::Huffman);
            break;
        case O::Lzj:
            SetCoder(options, CoderChoice::Lzj);
            break;
        case O::Arith:
            SetCoder(options, CoderChoice::Arith);
            break;
        case O::Encrypt:
            options.encrypt = true;
            break;
        case O::Decrypt:
            options.decrypt = true;
            break;
        case O::PasswordFile:
            options.passwordFile = value;
            break;
        case O::As:
            options.storeAs = value;
            break;
        case O::Directory:
            options.directory = value;
            break;
        case O::Size:
            options.size = ParseSize(value);
            break;
        case O::Dereference:
            options.dereference = true;
            break;
        case O::PreserveSetid:
            options.preserveSetid = true;
            break;
        case O::AllowOutsideLinks:
            options.allowOutsideLinks = true;
            break;
        case O::Threads:
            options.threads = ParseThreads(value);
            break;
    }
}

// A null command means the option came before any command word.
void CheckAllowed(const CommandSpec* command, const OptionSpec& spec, const std::string& spelled) {
    if (IsUniversal(spec.id)) return;
    if (command == nullptr) throw UsageError("option '" + spelled + "' needs a command before it");
    if (std::find(command->options.begin(), command->options.end(), spec.id) == command->options.end())
        throw UsageError("'" + std::string(command->name) + "' does not take the option '" + spelled + "'");
}

// Consumes one option argument at argv[index]; returns the index of the last
// argument used (the option's value may be the next argument).
int ParseOption(Options& options, const CommandSpec* command, int argc, char** argv, int index) {
    std::string argument = argv[index];
    const OptionSpec* spec = nullptr;
    std::optional<std::string> inlineValue;
    std::string spelled;
    // Long form: "--size=10" splits into the name "size" and the inline value "10"; without '='
    // there is no inline value.
    if (argument.rfind("--", 0) == 0) {
        std::string name = argument.substr(2);
        std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        spec = FindLongOption(name);
        spelled = "--" + name;
    } else {
        // `argument[1]` exists because the caller treats only arguments longer than one character
        // as options.
        spec = FindShortOption(argument[1]);
        spelled = argument.substr(0, 2);
        // When the first letter is a flag, every letter must be a known flag. The loop starts
        // again at that first letter, so "-qf" applies quiet and then force, and "-qC" is refused
        // because C takes a value.
        if (argument.size() > 2 && spec != nullptr && !spec->takesValue) {
            // grouped flags such as -qf
            for (std::size_t i = 1; i < argument.size(); ++i) {
                const OptionSpec* flag = FindShortOption(argument[i]);
                std::string flagSpelled = std::string("-") + argument[i];
                if (flag == nullptr || flag->takesValue)
                    throw UsageError("unknown option '" + flagSpelled + "' in '" + argument + "'");
                CheckAllowed(command, *flag, flagSpelled);
                Apply(options, *flag, {});
            }
            return index;
        }
        // The first letter takes a value, so the rest is that value: "-Cout" sets the directory to
        // "out". An unknown first letter is reported with the whole argument.
        if (argument.size() > 2) {
            if (spec == nullptr) throw UsageError("unknown option '" + argument + "'");
            inlineValue = argument.substr(2);
        }
    }
    // "--password" and "--password=x" both reduce to this spelling. Checking it before the
    // unknown-option test gives the more helpful message.
    if (spelled == "--password")
        throw UsageError(
            "passwords are not taken on the command line, where others can read them; "
            "use --password-file FILE or VYARC_PASSWORD");
    if (spec == nullptr) throw UsageError("unknown option '" + spelled + "'");
    CheckAllowed(command, *spec, spelled);
    // A flag written with a value, such as "--force=yes", is refused rather than silently ignored.
    if (!spec->takesValue) {
        if (inlineValue) throw UsageError("option '" + spelled + "' takes no value");
        Apply(options, *spec, {});
        return index;
    }
    if (inlineValue) {
        Apply(options, *spec, *inlineValue);
        return index;
    }
    // The next argument becomes the value even when it begins with '-'. Returning index + 1 makes
    // the caller's loop skip it.
    if (index + 1 >= argc) throw UsageError("option '" + spelled + "' needs a value");
    Apply(options, *spec, argv[index + 1]);
    return index + 1;
}

void CheckOperandCount(const Options& options, const CommandSpec& command) {
    int count = static_cast<int>(options.operands.size());
    // For example, "rename a b" has 2 operands where 3 are needed.
    if (count < command.minOperands) throw UsageError("'" + options.command + "' needs more operands");
    if (command.maxOperands >= 0 && count > command.maxOperands)
        throw UsageError("'" + options.command + "' takes at most " + std::to_string(command.maxOperands) +
                         " operand(s)");
}

// encode and decode need a real coder, while reformat also accepts --plain. --as needs exactly two
// operands, the archive and one path, so that it names a single stored object.
void CheckCombinations(const Options& options) {
    const std::string& c = options.command;
    if (options.encrypt && options.decrypt) throw UsageError("choose only one of --encrypt and --decrypt");
    bool needsCoder = c == "encode" || c == "decode";
    if (needsCoder && (options.coder == CoderChoice::Unset || options.coder == CoderChoice::Plain))
        throw UsageError("'" + c + "' needs one of --huffman, --lzj or --arith");
    if (c == "reformat" && options.coder == CoderChoice::Unset)
        throw UsageError("'reformat' needs one of --plain, --huffman or --lzj");
    if (c == "decode" && !options.size) throw UsageError("'decode' needs --size N, the decoded length");
    if (options.storeAs && options.operands.size() != 2) throw UsageError("--as names exactly one PATH");
}

// A password handed to a command that writes objects encrypts them, as with
// --encrypt; --decrypt on reformat asks for the opposite and wins.
void ImplyEncryption(Options& options) {
    const std::string& c = options.command;
    const bool writesObjects = c == "create" || c == "add" || c == "pack" || c == "reformat";
    if (!writesObjects || options.decrypt) return;
    // A password from either the file or the environment is enough to turn encryption on.
    if (options.passwordFile || PasswordInEnvironment()) options.encrypt = true;
}

}  // namespace

// An explicit --threads wins. hardware_concurrency may report 0, which gives 1 thread; a larger
// count is capped at kMaxThreads.
unsigned WorkerThreads(const Options& options) {
    if (options.threads != 0) return options.threads;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : std::min(cores, kMaxThreads);
}

Options ParseCommandLine(int argc, char** argv) {
    Options options;
    const CommandSpec* command = nullptr;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        // A lone "-" is not an option, so it is taken as a command or operand, which coder
        // commands read as standard input.
        bool looksLikeOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        // Only the first "--" ends options; a later "--" is kept as an operand.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (looksLikeOption) {
            // ParseOption returns the last index it used, so a separate value argument is not
            // scanned again.
            index = ParseOption(options, command, argc, argv, index);
        } else if (command == nullptr) {
            command = FindCommand(argument);
            if (command == nullptr) throw UsageError("unknown command '" + argument + "'");
            options.command = argument;
        } else {
            options.operands.push_back(argument);
        }
    }
    // Help and version skip every later check, so they work even without a command.
    if (options.help || options.version) return options;
    if (command == nullptr) throw UsageError("no command given");
    // The checks run after the whole scan because operands and options may be mixed in any order.
    CheckOperandCount(options, *command);
    CheckCombinations(options);
    // This runs after CheckCombinations, so the --encrypt/--decrypt conflict is raised only for
    // flags the user actually gave.
    ImplyEncryption(options);
    return options;
}

}  // namespace vyarc
