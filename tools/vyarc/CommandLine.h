#pragma once
// Parsing of the command line: the subcommand, its operands and the options
// it accepts. Options may stand before, between or after the operands; "--"
// ends them, and a lone "-" is an operand (standard input or output).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyarc {

enum class CoderChoice { Unset, Plain, Huffman, Lzj, Arith };

struct Options {
    std::string command;  // empty for "vyarc --help" and friends
    std::vector<std::string> operands;
    bool help = false;
    bool version = false;
    bool force = false;
    bool quiet = false;
    bool log = false;
    bool longListing = false;
    bool encrypt = false;
    bool decrypt = false;
    bool dereference = false;        // create/add: store what links lead to
    bool preserveSetid = false;      // extract: keep set-user-id and set-group-id bits
    bool allowOutsideLinks = false;  // extract: create links that lead out of the target
    CoderChoice coder = CoderChoice::Unset;
    std::optional<std::string> passwordFile;
    std::optional<std::string> storeAs;    // --as NAME
    std::optional<std::string> directory;  // -C DIR
    std::optional<std::uint64_t> size;     // --size N
    unsigned threads = 0;                  // --threads N; 0: one per core
};

inline constexpr unsigned kMaxThreads = 256;
// Threads that code or decode objects: --threads, or one per core.
unsigned WorkerThreads(const Options& options);

// Throws UsageError for unknown commands, options the command does not take,
// missing option values and wrong operand counts. "--help" skips the operand
// checks. A password given to a command that writes objects (create, add,
// pack, reformat without --decrypt) through --password-file or a non-empty
// VYARC_PASSWORD turns on --encrypt: a user who gives a password expects the
// data to be protected.
Options ParseCommandLine(int argc, char** argv);

}  // namespace vyarc
