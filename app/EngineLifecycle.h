#pragma once

// Engine start-up: the first step of the scene set-up. Opens the window and
// its context, prepares the engine's shared GPU state and the input
// callbacks, and starts the update thread.
void InitEngine();

// freeglut close function, installed by Window::Init: runs once when the
// window is destroyed, with its context current, and releases everything
// the start-up created (the scene's own teardown included).
void EngineShutdown();
