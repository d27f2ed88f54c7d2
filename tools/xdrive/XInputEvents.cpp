#include "tools/xdrive/XInputEvents.h"

#include <X11/Xutil.h>

bool SendKey(Display* display, Window window, const std::string& keysymName, bool press) {
    const KeySym keysym = XStringToKeysym(keysymName.c_str());
    if (keysym == NoSymbol) return false;
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0) return false;
    XKeyEvent event{};
    event.type = press ? KeyPress : KeyRelease;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.state = 0;
    event.keycode = keycode;
    event.same_screen = True;
    const long mask = press ? KeyPressMask : KeyReleaseMask;
    XSendEvent(display, window, True, mask, reinterpret_cast<XEvent*>(&event));
    XSync(display, False);
    return true;
}

void SendDeleteWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
