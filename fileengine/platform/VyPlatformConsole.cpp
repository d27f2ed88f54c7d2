// The console behind message boxes on POSIX systems, which have no message
// box of their own.
#include "fileengine/platform/VyPlatform.h"

#include <unistd.h>

namespace VyPlatform {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool ShowSystemMessageBox(const char*, const char*, VyMessageBoxButtons, VyMessageBoxAnswer*) { return false; }

}  // namespace VyPlatform
