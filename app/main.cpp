#include "app/FrameTimer.h"
#include "app/Scene.h"

#include <GL/freeglut.h>

int main()
{
    SetUpScene();
    glutTimerFunc(1, OnFrameTimer, 0);
    // Returns once the window has been closed and the engine shut down.
    glutMainLoop();
    return 0;
}
