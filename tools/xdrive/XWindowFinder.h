#pragma once
#include <X11/Xlib.h>

#include <string>

// Finds a viewable window by its exact title (WM_NAME), searching the whole
// window tree; 0 when there is none. With several matches the first in
// stacking order from the bottom is returned.
Window FindWindowByTitle(Display* display, const std::string& title);

// Polls for the window until it appears or `timeoutMs` has passed.
Window WaitForWindowByTitle(Display* display, const std::string& title, int timeoutMs);
