#pragma once
// One function per subcommand; each returns the exit status.
#include "CommandLine.h"

namespace vyarc {

class PasswordSource;
class MessageBoxGuard;

struct CommandContext {
    const Options& options;
    PasswordSource& passwords;
    MessageBoxGuard& messageBoxes;
};

// Coders, cipher and checksum on plain files.
int RunEncode(CommandContext& context);
int RunDecode(CommandContext& context);
int RunCrypt(CommandContext& context);
int RunHash(CommandContext& context);

// Compressed single files.
int RunPack(CommandContext& context);
int RunUnpack(CommandContext& context);

// Archives: writing.
int RunCreate(CommandContext& context);
int RunAdd(CommandContext& context);

// Archives: reading.
int RunList(CommandContext& context);
int RunExtract(CommandContext& context);
int RunCat(CommandContext& context);
int RunTest(CommandContext& context);

// Archives: changing entries.
int RunDelete(CommandContext& context);
int RunRename(CommandContext& context);
int RunReformat(CommandContext& context);

// Prints "vyarc: <message>" on standard error.
void ReportError(const std::string& message);

}  // namespace vyarc
