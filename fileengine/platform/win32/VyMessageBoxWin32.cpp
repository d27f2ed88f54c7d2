// Message boxes on Windows: an installable handler. Without one, a program
// with a console (or whose standard error goes to a file or pipe) is asked
// there, as on other systems; a program without any gets a real message box.
#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/win32/VyWin32.h"

#include <cstdio>
#include <io.h>

namespace {

VyMessageBoxHandler g_handler = nullptr;
void* g_handlerUser = nullptr;

// Reads a yes/no answer from the console; anything but y/j means No, so a
// file is never replaced without a clear yes.
VyMessageBoxAnswer AskOnTerminal() {
    std::fprintf(stderr, "[j/n] ");
    std::fflush(stderr);
    int answer = std::fgetc(stdin);
    for (int c = answer; c != '\n' && c != EOF;) c = std::fgetc(stdin);
    return (answer == 'j' || answer == 'J' || answer == 'y' || answer == 'Y') ? VyMessageBoxAnswerYes
                                                                              : VyMessageBoxAnswerNo;
}

bool HasErrorStream() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

VyMessageBoxAnswer DefaultMessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons, void*) {
    if (!HasErrorStream()) {
        const UINT style = (buttons == VyMessageBoxOk ? MB_OK : MB_YESNO) | MB_TASKMODAL;
        const int pressed = MessageBoxA(nullptr, text ? text : "", caption ? caption : "", style);
        if (buttons == VyMessageBoxOk) return VyMessageBoxAnswerOk;
        return pressed == IDYES ? VyMessageBoxAnswerYes : VyMessageBoxAnswerNo;
    }
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    if (buttons == VyMessageBoxOk) return VyMessageBoxAnswerOk;
    if (!VyPlatform::StandardInputIsTerminal()) return VyMessageBoxAnswerNo;
    return AskOnTerminal();
}

}  // namespace

namespace VyPlatform {
bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }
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
