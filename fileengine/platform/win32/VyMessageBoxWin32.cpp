// Message boxes on Windows: a program with a console (or whose standard
// error goes to a file or pipe) is asked there, as on other systems; a
// program without any gets a real message box.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/win32/VyWin32.h"

#include <cstdio>
#include <io.h>

namespace VyPlatform {

namespace {

bool HasErrorStream() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool ShowSystemMessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons,
                          VyMessageBoxAnswer* answer) {
    if (HasErrorStream()) return false;
    const UINT style = (buttons == VyMessageBoxOk ? MB_OK : MB_YESNO) | MB_TASKMODAL;
    const int pressed = MessageBoxA(nullptr, text ? text : "", caption ? caption : "", style);
    if (buttons == VyMessageBoxOk)
        *answer = VyMessageBoxAnswerOk;
    else
        *answer = pressed == IDYES ? VyMessageBoxAnswerYes : VyMessageBoxAnswerNo;
    return true;
}

}  // namespace VyPlatform
