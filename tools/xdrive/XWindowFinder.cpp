#include "tools/xdrive/XWindowFinder.h"

#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {

bool HasTitle(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

bool IsShownOnScreen(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

Window Search(Display* display, Window parent, const std::string& title) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (HasTitle(display, children[i], title) && IsShownOnScreen(display, children[i]))
            found = children[i];
        else
            found = Search(display, children[i], title);
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

Window FindWindowByTitle(Display* display, const std::string& title) {
    return Search(display, DefaultRootWindow(display), title);
}

Window WaitForWindowByTitle(Display* display, const std::string& title, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (Window window = FindWindowByTitle(display, title)) return window;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
