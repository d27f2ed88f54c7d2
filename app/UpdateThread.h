#pragma once
#include <atomic>

// Fixed-rate work off the main thread: while a hook is installed, the update
// thread calls it every 12 ms (less the hook's own duration). The hook must
// not touch OpenGL or the render state cache. The demo installs none, so the
// thread ends at once.
using UpdateHookFunction = void (*)();

constexpr int UpdateTickMilliseconds = 12;

extern std::atomic<UpdateHookFunction> UpdateHook;

// Body of the update thread.
void UpdateThreadMain();

// Starts the update thread. Its thread object lives as long as the process
// and is never joined or detached.
void StartUpdateThread();

// Wait after a hook call that took `hookSeconds`: 12 ms less its truncated
// duration; zero or less means "go on at once".
int UpdateWaitMilliseconds(double hookSeconds);
