#pragma once

// Size of the demo window as the reshape callback last reported it, with the
// reciprocals and the aspect ratio the camera and the mouse handler read.
struct WindowSizeRecord {
    float InvHeight;
    int Width;
    float InvWidth;
    float Aspect;
    int Height;
};

// The record before the first resize: an 800 x 600 window.
constexpr WindowSizeRecord InitialWindowSize = {1.0f / 600.0f, 800, 1.0f / 800.0f, 800.0f / 600.0f, 600};
