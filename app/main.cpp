#include "app/DataFolder.h"
#include "app/FrameTimer.h"
#include "app/Scene.h"

#include <GL/freeglut.h>

#include <cstdio>

int main() {
    // Progress and log lines reach a pipe or a file as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
    EnterDataFolder();
    SetUpScene();
    glutTimerFunc(1, OnFrameTimer, 0);
    // Returns once the window has been closed and the engine shut down.
    glutMainLoop();
    return 0;
}
