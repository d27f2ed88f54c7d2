#pragma once
#include "tools/xdrive/PngFile.h"

#include <X11/Xlib.h>

// Copies the window's visible contents. A window that is partly off screen
// (freeglut places it at (-1, -1) without a window manager) is first moved
// to the top-left corner and given time to present a new frame
// (XDRIVE_SETTLE_MS, default 1000).
bool CaptureWindow(Display* display, Window window, RgbImage& image);
