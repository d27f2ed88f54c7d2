/*
 * Supplies the camera's default clock by forwarding to the platform.
 */
#include "app/MillisecondClock.h"

#include "engine/platform/Clock.h"

int ReadWallClockMilliseconds() { return VyE::Platform::MillisecondClock(); }

MillisecondClock CameraClock = ReadWallClockMilliseconds;
