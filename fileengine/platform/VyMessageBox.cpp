// Message boxes: an installable handler; the default talks on the terminal.
#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/platform/VyPlatform.h"

#include <cstdio>
#include <unistd.h>

namespace {

VyMessageBoxHandler g_handler = nullptr;
void* g_handlerUser = nullptr;

// Reads a yes/no answer from the terminal; anything but y/j means No, so a
// file is never replaced without a clear yes.
VyMessageBoxAnswer AskOnTerminal() {
    std::fprintf(stderr, "[j/n] ");
    std::fflush(stderr);
    int answer = std::fgetc(stdin);
    for (int c = answer; c != '\n' && c != EOF;) c = std::fgetc(stdin);
    return (answer == 'j' || answer == 'J' || answer == 'y' || answer == 'Y') ? VyMessageBoxAnswerYes
                                                                              : VyMessageBoxAnswerNo;
}

VyMessageBoxAnswer DefaultMessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons, void*) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    if (buttons == VyMessageBoxOk) return VyMessageBoxAnswerOk;
    if (!VyPlatform::StandardInputIsTerminal()) return VyMessageBoxAnswerNo;
    return AskOnTerminal();
}

}  // namespace

namespace VyPlatform {
bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
}  // namespace VyPlatform

VYFE_API VyMessageBoxHandler VyFE_SetMessageBoxHandler(VyMessageBoxHandler handler, void* user) {
    VyMessageBoxHandler previous = g_handler;
    g_handler = handler;
    g_handlerUser = user;
    return previous;
}

VYFE_API VyMessageBoxAnswer VyFE_MessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons) {
    if (g_handler != nullptr) return g_handler(text, caption, buttons, g_handlerUser);
    return DefaultMessageBox(text, caption, buttons, nullptr);
}
