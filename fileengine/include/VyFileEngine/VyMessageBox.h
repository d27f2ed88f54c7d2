#pragma once
// The library's questions and alarms to the user. A program installs its own
// handler (a dialog, a test double); without one an OK box is printed to
// standard error and a Yes/No box asks on the terminal, answering No when
// standard input is not a terminal.
#include <VyFileEngine/VyExport.h>

enum VyMessageBoxButtons : int {
    VyMessageBoxOk = 0,
    VyMessageBoxYesNo = 1,
};

enum VyMessageBoxAnswer : int {
    VyMessageBoxAnswerOk = 0,
    VyMessageBoxAnswerYes = 1,
    VyMessageBoxAnswerNo = 2,
};

typedef VyMessageBoxAnswer (*VyMessageBoxHandler)(const char* text, const char* caption, VyMessageBoxButtons buttons,
                                                  void* user);

// Installs `handler` (null restores the default) and returns the previous one.
VYFE_API VyMessageBoxHandler VyFE_SetMessageBoxHandler(VyMessageBoxHandler handler, void* user);
// Shows a message box through the installed handler.
VYFE_API VyMessageBoxAnswer VyFE_MessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons);
