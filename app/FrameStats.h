#pragma once

// Counts presented frames. When the environment variable ARBOLITH_FRAME_STATS
// names a file, the engine shutdown appends
//   "shutdown frames=<n> seconds=<t> shutdowns=<k>"
// (t: time from the first to the last presented frame) and process exit
// appends "exit frames=<n> shutdowns=<k>", so a test can measure the frame
// rate and see that the shutdown ran once and no frame followed it. Without
// the variable nothing is written; console output is never changed.
class FrameStats {
public:
    static void FramePresented();
    static void EngineShutDown();

    static long PresentedFrames();
    static int Shutdowns();
};
