// Message boxes, on every system: an installable handler. Without one the
// system's own box is shown where the platform has one and the program no
// console; otherwise the question goes to standard error and the answer is
// read from a terminal.
#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/platform/VyPlatform.h"

#include <cstdio>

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

VyMessageBoxAnswer DefaultMessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons) {
    VyMessageBoxAnswer answer = VyMessageBoxAnswerNo;
    if (VyPlatform::ShowSystemMessageBox(text, caption, buttons, &answer)) return answer;
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    if (buttons == VyMessageBoxOk) return VyMessageBoxAnswerOk;
    if (!VyPlatform::StandardInputIsTerminal()) return VyMessageBoxAnswerNo;
    return AskOnTerminal();
}

}  // namespace

VYFE_API VyMessageBoxHandler VyFE_SetMessageBoxHandler(VyMessageBoxHandler handler, void* user) {
    VyMessageBoxHandler previous = g_handler;
    g_handler = handler;
    g_handlerUser = user;
    return previous;
}

VYFE_API VyMessageBoxAnswer VyFE_MessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons) {
    if (g_handler != nullptr) return g_handler(text, caption, buttons, g_handlerUser);
    return DefaultMessageBox(text, caption, buttons);
}
