#pragma once
#include <X11/Xlib.h>

#include <string>

// Sends one key press or release (keysym name such as "w", "Left", "Up") to
// the window as a synthetic event, the way `xdotool key --window` does.
bool SendKey(Display* display, Window window, const std::string& keysymName, bool press);

// Asks the window to close as a window manager does: a WM_PROTOCOLS client
// message carrying WM_DELETE_WINDOW.
void SendDeleteWindow(Display* display, Window window);
