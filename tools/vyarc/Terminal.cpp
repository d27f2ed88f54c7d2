#include "Terminal.h"

#include "Secrets.h"

#include <cstdio>
#include <iostream>
#include <string>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace vyarc {

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

namespace {

// Switches terminal echo off for its lifetime and restores it afterwards, also
// when reading throws.
class EchoOff {
public:
    EchoOff() {
#if defined(_WIN32)
        input_ = GetStdHandle(STD_INPUT_HANDLE);
        active_ = GetConsoleMode(input_, &saved_) != 0 &&
                  SetConsoleMode(input_, saved_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
#else
        if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
#endif
    }
    ~EchoOff() {
        if (!active_) return;
#if defined(_WIN32)
        SetConsoleMode(input_, saved_);
#else
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
#endif
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool active_ = false;
#if defined(_WIN32)
    HANDLE input_ = nullptr;
    DWORD saved_ = 0;
#else
    termios saved_{};
#endif
};

// Reads up to the line end into `line`. On POSIX systems byte by byte from
// the descriptor, so no stream buffer keeps a copy of the answer.
bool ReadAnswer(SecretString& line) {
#if defined(_WIN32)
    std::string typed;
    const bool gotLine = static_cast<bool>(std::getline(std::cin, typed));
    line.Append(typed);
    WipeMemory(typed.data(), typed.size());
    return gotLine;
#else
    for (;;) {
        char c = 0;
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return !line.Empty();  // a last line without its end still counts
        if (c == '\n') return true;
        line.Append(&c, 1);
        WipeMemory(&c, 1);
    }
#endif
}

}  // namespace

bool ReadLineWithoutEcho(const char* prompt, SecretString& line) {
    if (!IsTerminal(stdin)) return false;
    bool gotLine = false;
    {
        // Echo goes off before the prompt shows, so nothing typed in answer
        // to it can appear on the screen.
        EchoOff echoOff;
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        gotLine = ReadAnswer(line);
    }
    std::fputs("\n", stderr);
    if (!gotLine) return false;
    if (!line.Empty() && line.Text().back() == '\r') line.DropLast();
    return true;
}

int TerminalWidth() {
#if defined(_WIN32)
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
    return 80;
}

}  // namespace vyarc
