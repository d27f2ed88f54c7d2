#pragma once
// The few terminal facts the tool needs: whether a stream is a terminal (for
// the progress bar and the password prompt) and reading a line without echo.
#include <cstdio>

namespace vyarc {

class SecretString;

bool IsTerminal(std::FILE* stream);
// Prints the prompt on standard error and reads one line from standard input
// with echo switched off into `line` (which should be empty), reading no
// further than the line; false when standard input is not a terminal or the
// input ends.
bool ReadLineWithoutEcho(const char* prompt, SecretString& line);
// Columns of the terminal behind standard error; 80 when unknown.
int TerminalWidth();

}  // namespace vyarc
