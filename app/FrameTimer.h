#pragma once

// The frame tick: every 20 ms, less the tick's own duration, it uploads the
// camera, requests a redraw, resets the bound state and presents the image
// the previous display callback drew.
constexpr int FrameTickMilliseconds = 20;

// freeglut timer function; the value is ignored.
void OnFrameTimer(int value);

// Whole milliseconds of a lap: seconds * 1000.0, truncated toward zero.
int LapMilliseconds(double seconds);

// Delay until the next tick after a tick that took `tickSeconds`:
// 20 ms less its truncated duration, never negative.
int NextFrameTimerDelay(double tickSeconds);
