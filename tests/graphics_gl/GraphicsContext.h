#pragma once
// One window and OpenGL context per test process, with the engine's shader
// directives and uniform blocks as the start-up sets them up.
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderDirectives.h"
#include "engine/graphics/UniformManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace GraphicsContext {

inline void Nothing() {}

// The console output of the start-up (uniform block lines included).
inline std::string& StartupOutput() {
    static std::string output;
    return output;
}

inline void Ensure() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    testing::internal::CaptureStdout();
    Window::Init(Nothing, Nothing, Nothing);
    RegisterDirective("#header uniforms", &UniformHeaderDirective);
    RegisterDirective("#name", &NameDirective);
    UniformManager::Init();
    StartupOutput() = testing::internal::GetCapturedStdout();
    while (glGetError() != GL_NO_ERROR) {
    }
}

// A small offscreen colour target, so that pixel checks do not depend on
// where the window sits on the screen.
class RenderTarget {
public:
    RenderTarget(int width, int height) : width(width), height(height) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glViewport(0, 0, width, height);
    }
    ~RenderTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
    }
    bool Complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
    void Clear() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // RGBA of one pixel, row 0 at the bottom.
    std::array<uint8_t, 4> Pixel(int x, int y) const {
        std::array<uint8_t, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    const int width;
    const int height;

private:
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

}  // namespace GraphicsContext
