#include "app/Scene.h"

#include "app/EngineLifecycle.h"

#include <GL/glew.h>

void SetUpScene()
{
    InitEngine();
}

void OnDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OnClose()
{
}
