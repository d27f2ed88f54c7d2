#pragma once
#include "engine/core/WindowSize.h"

// The demo's single window and its OpenGL 3.3 context (freeglut + GLEW).
// Everything here runs on the main thread.
class Window {
public:
    using Callback = void (*)();

    // Creates the 800 x 600 window "Sylvanor" with a forward-compatible 3.3
    // context, loads the GL entry points and sets the fixed pipeline state
    // (depth test LESS, back-face culling, counter-clockwise front faces,
    // black clear colour). Installs the display callback, and the engine's
    // shutdown as the close function; the application's close callback is
    // kept for the shutdown to call. When the window or the context cannot be
    // created, the fatal message is printed and the process ends with exit
    // code 1: nothing after this can work without them.
    static void Init(Callback closeCallback, Callback displayCallback, Callback engineShutdown);

    // freeglut reshape function: records the new size and sets the viewport.
    static void OnReshape(int width, int height);

    // Ends the event loop after its current pass; freeglut then destroys the
    // window, which runs the engine shutdown as a close by the window manager
    // does, and glutMainLoop returns.
    static void RequestClose();

    static int Id() { return WindowId; }
    static Callback CloseCallback() { return ApplicationCloseCallback; }

    static inline WindowSizeRecord WindowSize = InitialWindowSize;

private:
    static inline int WindowId = 0;
    static inline Callback ApplicationCloseCallback = nullptr;
};
