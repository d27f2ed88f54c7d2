/*
 * Creates the GLUT window with an OpenGL 3.3 forward-compatible context, loads the GL entry points
 * through GLEW, sets the fixed depth and cull state, and registers the display and close
 * callbacks. Init must come before any other GL call. A failure to create the window or load GLEW
 * ends the process. OnReshape keeps the viewport and the WindowSize values derived from it up to
 * date.
 */
#include "engine/core/Window.h"

#include "engine/core/GlLog.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>

namespace {

constexpr int InitialWidth = 800;
constexpr int InitialHeight = 600;
constexpr const char* WindowTitle = "Sylvanor";

// Start-up cannot go on without a window or a context: report and leave.
[[noreturn]] void AbandonStartUp() { std::exit(EXIT_FAILURE); }

void CreateRenderingWindow(int& windowId) {
    // glutInit gets a count of 0 and no argument list, so no command-line options reach GLUT.
    int argumentCount = 0;
    glutInit(&argumentCount, nullptr);
    glutInitContextVersion(3, 3);
    glutInitContextFlags(GLUT_FORWARD_COMPATIBLE);
    // Closing the window returns from the main loop instead of ending the process.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(InitialWidth, InitialHeight);
    windowId = glutCreateWindow(WindowTitle);
    // An id below 1 is treated as failure.
    if (windowId < 1) {
        LogFatalError("[Window::Init] Could not create a new rendering window.");
        AbandonStartUp();
    }
    glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
}

void LoadGLEntryPoints() {
    // This lets GLEW load entry points on a forward-compatible context.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        LogFatalError("%s", reinterpret_cast<const char*>(glewGetErrorString(result)));
        AbandonStartUp();
    }
    // The loader leaves an error behind on a forward-compatible context.
    glGetError();
}

// RenderStateCache assumes exactly this state at start, so a change here must be matched in
// CachedState's defaults.
void SetFixedPipelineState() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    LogGLError("[Window::Init] Could not set OpenGL depth testing options");

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    LogGLError("[Window::Init] Could not set OpenGL culling options");
}

}  // namespace

void Window::Init(Callback closeCallback, Callback displayCallback, Callback engineShutdown) {
    CreateRenderingWindow(WindowId);
    LoadGLEntryPoints();
    LogInfo("OpenGL Max Version: %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    SetFixedPipelineState();
    glutDisplayFunc(displayCallback);
    glutCloseFunc(engineShutdown);
    ApplicationCloseCallback = closeCallback;
}

// An 800 x 600 window gives Aspect 1.3333 and InvWidth 0.00125; a height of 0 makes Aspect and
// InvHeight infinite.
void Window::OnReshape(int width, int height) {
    WindowSize.Width = width;
    WindowSize.Height = height;
    glViewport(0, 0, width, height);
    const float widthF = static_cast<float>(width);
    const float heightF = static_cast<float>(height);
    WindowSize.Aspect = widthF / heightF;
    WindowSize.InvWidth = 1.0f / widthF;
    WindowSize.InvHeight = 1.0f / heightF;
}

// Because of GLUT_ACTION_GLUTMAINLOOP_RETURNS, control goes back to whoever called the main loop.
void Window::RequestClose() { glutLeaveMainLoop(); }
