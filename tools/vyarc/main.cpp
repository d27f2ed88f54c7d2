// vyarc: archives, compressed files, coders and checksums of VyFileEngine
// from the command line.
#include "CommandLine.h"
#include "NativeNames.h"
#include "Commands.h"
#include "FileIo.h"
#include "HelpText.h"
#include "MessageBoxHandler.h"
#include "PasswordSource.h"
#include "ShownName.h"
#include "ToolErrors.h"

#include <VyFileEngine/VyResult.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace vyarc {
namespace {

using CommandFunction = int (*)(CommandContext&);

const std::map<std::string, CommandFunction>& Dispatch() {
    static const std::map<std::string, CommandFunction> table = {
        {"create", RunCreate}, {"add", RunAdd},       {"list", RunList},     {"extract", RunExtract},
        {"cat", RunCat},       {"delete", RunDelete}, {"rename", RunRename}, {"reformat", RunReformat},
        {"test", RunTest},     {"pack", RunPack},     {"unpack", RunUnpack}, {"encode", RunEncode},
        {"decode", RunDecode}, {"crypt", RunCrypt},   {"hash", RunHash},
    };
    return table;
}

constexpr int kAttempts = 5;

// A writing command holds the archive's lock from before it reads the
// directory, so it loses a race only to a program that writes without the
// lock. Nothing of its change was written then: it runs again on the archive
// as it now is.
int RunRepeatingLostRaces(CommandFunction command, CommandContext& context) {
    for (int attempt = 1;; ++attempt) {
        try {
            return command(context);
        } catch (const ArchiveChanged& changed) {
            if (attempt == kAttempts) throw;
            ReportError(std::string(changed.what()) + "; trying again");
        }
    }
}

int Run(int argc, char** argv) {
    Options options;
    try {
        options = ParseCommandLine(argc, argv);
    } catch (const UsageError& error) {
        ReportError(error.what());
        std::fputs("Try 'vyarc --help'.\n", stderr);
        return ExitUsage;
    }
    if (options.version) {
        std::puts("vyarc 1.0");
        return ExitOk;
    }
    if (options.help) {
        std::fputs(HelpText(options.command).c_str(), stdout);
        return ExitOk;
    }
    // The log book stays silent unless the user asks for it.
    if (options.log) VyFE_SetFileSystemLogUp(true);

    MessageBoxGuard messageBoxes(options.force);
    PasswordSource passwords(options.passwordFile);
    CommandContext context{options, passwords, messageBoxes};
    try {
        return RunRepeatingLostRaces(Dispatch().at(options.command), context);
    } catch (const ArchiveChanged& changed) {
        ReportError(std::string(changed.what()) + "; gave up after " + std::to_string(kAttempts) + " attempts");
        return ExitFailure;
    } catch (const CommandFailure& failure) {
        ReportError(failure.what());
        return ExitFailure;
    } catch (const UsageError& error) {
        ReportError(error.what());
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        ReportError("out of memory");
        return ExitFailure;
    }
}

// Listings, checksums and help go to standard output through its buffer; a
// write that failed there (a full disk behind a redirection) must not end in
// success.
int FinishStandardOutput(int status) {
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!failed) return status;
    ReportError("standard output: write error" + (errno != 0 ? " (" + SystemReason(errno) + ")" : std::string()));
    return status == ExitOk ? ExitFailure : status;
}

}  // namespace

// Messages name files and objects; no name may reach the terminal raw.
void ReportError(const std::string& message) { std::fprintf(stderr, "vyarc: %s\n", ShownName(message).c_str()); }

}  // namespace vyarc

#if defined(_WIN32)
// Windows hands the arguments over in UTF-16 (built with -municode).
int wmain(int argc, wchar_t** wideArguments) {
    std::vector<std::string> arguments = vyarc::Utf8Arguments(argc, wideArguments);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return vyarc::FinishStandardOutput(vyarc::Run(argc, argv.data()));
}
#else
int main(int argc, char** argv) { return vyarc::FinishStandardOutput(vyarc::Run(argc, argv)); }
#endif
