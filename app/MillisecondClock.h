#pragma once
// Milliseconds of wall-clock time since the process started. The camera reads
// the clock through a replaceable function so tests can simulate time.

int ReadWallClockMilliseconds();

using MillisecondClock = int (*)();
extern MillisecondClock CameraClock;  // ReadWallClockMilliseconds unless replaced
