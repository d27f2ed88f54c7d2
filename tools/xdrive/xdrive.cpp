// xdrive: drives a window of a running X program for end-to-end tests.
//
//   xdrive [--timeout MS] find TITLE            print the window id
//   xdrive [--timeout MS] shot TITLE FILE.png   save the window's contents
//   xdrive [--timeout MS] keydown TITLE KEY     press a key (keysym name)
//   xdrive [--timeout MS] keyup TITLE KEY       release it
//   xdrive [--timeout MS] key TITLE KEY [MS]    press, hold MS (default 50), release
//   xdrive [--timeout MS] close TITLE           send WM_DELETE_WINDOW
//   xdrive pngstat FILE.png [X Y W H]           "width=.. height=.. nonblack=.. mean=r,g,b"
//
// The window is found by its exact title, waiting up to the timeout
// (default 10000 ms). Exit code 0 on success, 1 on failure, 2 on misuse.
#include "tools/xdrive/PngFile.h"
#include "tools/xdrive/XInputEvents.h"
#include "tools/xdrive/XScreenshot.h"
#include "tools/xdrive/XWindowFinder.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: xdrive [--timeout MS] find|shot|keydown|keyup|key|close TITLE [ARGS]\n"
                 "       xdrive pngstat FILE.png [X Y W H]\n");
    return 2;
}

int IgnoreXError(Display*, XErrorEvent* error) {
    std::fprintf(stderr, "xdrive: X error %d (request %d)\n", error->error_code, error->request_code);
    return 0;
}

int PngStat(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 6) return Usage();
    RgbImage image;
    if (!ReadPng(args[1], image)) {
        std::fprintf(stderr, "xdrive: cannot read %s\n", args[1].c_str());
        return 1;
    }
    int x0 = 0, y0 = 0, w = image.width, h = image.height;
    if (args.size() == 6) {
        x0 = std::atoi(args[2].c_str());
        y0 = std::atoi(args[3].c_str());
        w = std::atoi(args[4].c_str());
        h = std::atoi(args[5].c_str());
    }
    long nonBlack = 0, count = 0;
    double sum[3] = {0, 0, 0};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++nonBlack;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++count;
        }
    }
    const double n = count > 0 ? static_cast<double>(count) : 1.0;
    std::printf("width=%d height=%d nonblack=%ld mean=%.1f,%.1f,%.1f\n", image.width, image.height, nonBlack,
                sum[0] / n, sum[1] / n, sum[2] / n);
    return 0;
}

int WindowCommand(const std::vector<std::string>& args, int timeoutMs) {
    const std::string& command = args[0];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xdrive: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const Window window = WaitForWindowByTitle(display, args[1], timeoutMs);
    if (window == 0) {
        std::fprintf(stderr, "xdrive: no window titled \"%s\"\n", args[1].c_str());
        XCloseDisplay(display);
        return 1;
    }
    int result = 0;
    if (command == "find" && args.size() == 2) {
        std::printf("%lu\n", static_cast<unsigned long>(window));
    } else if (command == "shot" && args.size() == 3) {
        RgbImage image;
        result = CaptureWindow(display, window, image) && WritePng(args[2], image) ? 0 : 1;
    } else if ((command == "keydown" || command == "keyup") && args.size() == 3) {
        result = SendKey(display, window, args[2], command == "keydown") ? 0 : 1;
    } else if (command == "key" && (args.size() == 3 || args.size() == 4)) {
        const int holdMs = args.size() == 4 ? std::atoi(args[3].c_str()) : 50;
        result = SendKey(display, window, args[2], true) ? 0 : 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        if (result == 0) result = SendKey(display, window, args[2], false) ? 0 : 1;
    } else if (command == "close" && args.size() == 2) {
        SendDeleteWindow(display, window);
    } else {
        result = Usage();
    }
    XCloseDisplay(display);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int timeoutMs = 10000;
    if (args.size() >= 2 && args[0] == "--timeout") {
        timeoutMs = std::atoi(args[1].c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return Usage();
    if (args[0] == "pngstat") return PngStat(args);
    if (args.size() < 2) return Usage();
    return WindowCommand(args, timeoutMs);
}
