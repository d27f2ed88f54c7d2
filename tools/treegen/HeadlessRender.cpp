/*
 * Draws trees into an RGBA picture without a window. OpenEgl loads the EGL library at run time,
 * picks a display that needs no window system and makes an OpenGL 3.3 core context current. LoadGl
 * then fetches every GL function through EGL, and GL calls may run only after both steps.
 * RenderTrees compiles the demo's scene shaders and binds their uniform blocks. For each tree it
 * frames a camera with FrameTree, uploads textures and meshes, and draws into the tree's own tile
 * of a 4-sample framebuffer. The result is resolved into a single-sample framebuffer, read back
 * and flipped to top row first.
 */
#include "tools/treegen/HeadlessRender.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/SceneShaders.h"
#include "engine/core/Matrix.h"
#include "engine/graphics/ShaderDirectives.h"
#include "engine/graphics/UniformLayout.h"

namespace {

// The few EGL 1.5 names the render uses, declared here so that building the
// tool needs no EGL headers and running it no EGL library until a render.
using EGLDisplay = void*;
using EGLConfig = void*;
using EGLContext = void*;
using EGLSurface = void*;
using EGLint = int32_t;
using EGLBoolean = unsigned;
using EGLenum = unsigned;
// The values of the EGL tokens as EGL defines them; each attribute list below ends with kEglNone.
constexpr EGLint kEglNone = 0x3038;
constexpr EGLint kEglSuccess = 0x3000;
constexpr EGLint kEglRedSize = 0x3024, kEglGreenSize = 0x3023, kEglBlueSize = 0x3022, kEglAlphaSize = 0x3021;
constexpr EGLint kEglDepthSize = 0x3025;
constexpr EGLint kEglSurfaceType = 0x3033, kEglPbufferBit = 0x0001;
constexpr EGLint kEglRenderableType = 0x3040, kEglOpenGlBit = 0x0008;
constexpr EGLint kEglWidth = 0x3057, kEglHeight = 0x3056;
constexpr EGLenum kEglOpenGlApi = 0x30A2;
constexpr EGLint kEglExtensions = 0x3055;
constexpr EGLint kEglContextMajorVersion = 0x3098, kEglContextMinorVersion = 0x30FB;
constexpr EGLint kEglContextOpenGlProfileMask = 0x30FD, kEglContextOpenGlCoreProfileBit = 0x0001;
constexpr EGLenum kEglPlatformSurfacelessMesa = 0x31DD;

// OpenEgl sets the function pointers from the loaded library. display, context and surface are set
// only after those pointers are, so the destructor calls only resolved functions.
struct Egl {
    void* library = nullptr;
    void* (*getProcAddress)(const char*) = nullptr;
    EGLDisplay (*getDisplay)(void*) = nullptr;
    EGLBoolean (*initialize)(EGLDisplay, EGLint*, EGLint*) = nullptr;
    EGLBoolean (*terminate)(EGLDisplay) = nullptr;
    const char* (*queryString)(EGLDisplay, EGLint) = nullptr;
    EGLBoolean (*bindApi)(EGLenum) = nullptr;
    EGLBoolean (*chooseConfig)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*) = nullptr;
    EGLContext (*createContext)(EGLDisplay, EGLConfig, EGLContext, const EGLint*) = nullptr;
    EGLBoolean (*destroyContext)(EGLDisplay, EGLContext) = nullptr;
    EGLSurface (*createPbufferSurface)(EGLDisplay, EGLConfig, const EGLint*) = nullptr;
    EGLBoolean (*destroySurface)(EGLDisplay, EGLSurface) = nullptr;
    EGLBoolean (*makeCurrent)(EGLDisplay, EGLSurface, EGLSurface, EGLContext) = nullptr;
    EGLint (*getError)() = nullptr;
    EGLDisplay (*getPlatformDisplayExt)(EGLenum, void*, const EGLint*) = nullptr;

    EGLDisplay display = nullptr;
    EGLContext context = nullptr;
    EGLSurface surface = nullptr;
    bool initialized = false;

    ~Egl() {
        if (context != nullptr) {
            // Unbinding first lets the context be destroyed at once, rather than only when it
            // stops being current.
            makeCurrent(display, nullptr, nullptr, nullptr);
            destroyContext(display, context);
        }
        if (surface != nullptr) destroySurface(display, surface);
        // Terminates only a display that eglInitialize accepted.
        if (initialized) terminate(display);
        // The library stays loaded: drivers may keep threads or exit handlers.
    }
};

#if defined(_WIN32)
// Windows builds render no pictures: EGL is not part of the system there, and
// the declarations above follow the C calling convention, not EGL's.
template <typename Function>
bool Resolve(void*, const char*, Function& function) {
    function = nullptr;
    return false;
}
#else
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    // POSIX allows the object pointer dlsym returns to be cast to a function pointer; a null
    // result means the name is missing.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}
#endif

// True only for a whole word of a space-separated list. In "EGL_XY EGL_X", "EGL_X" first matches
// at 0 but is followed by 'Y'; the search from the next character finds it at 7, between a space
// and the end. A null list holds nothing. Windows builds compile this function and EglErrorText
// without calling them.
[[maybe_unused]] bool HasWord(const char* list, const char* word) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(word);
    for (const char* p = std::strstr(list, word); p != nullptr; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

// eglGetError reports the thread's last EGL error, so it is read right after the call that failed.
[[maybe_unused]] std::string EglErrorText(const Egl& egl) {
    char text[32];
    std::snprintf(text, sizeof text, "EGL error 0x%04X", static_cast<unsigned>(egl.getError()));
    return text;
}

// Each failure returns false with a message in error, and Egl's destructor releases whatever was
// created so far. On success the context is current on the calling thread.
bool OpenEgl(Egl& egl, int width, int height, std::string& error) {
#if defined(_WIN32)
    (void)egl;
    (void)width;
    (void)height;
    error = "rendering without a window needs EGL, which Windows builds do not use";
    return false;
#else
    // An empty variable counts as unset.
    const char* override = std::getenv("ARBOLITH_EGL_LIBRARY");
    const char* name = override != nullptr && *override != '\0' ? override : "libEGL.so.1";
    // RTLD_NOW resolves all symbols at load time, and RTLD_LOCAL keeps them out of other
    // libraries' symbol lookups.
    egl.library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (egl.library == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load the EGL library ") + name + " (" + (reason ? reason : "unknown reason") +
                "); rendering needs EGL with OpenGL 3.3, for example Mesa's (Debian: libegl1, libegl-mesa0, "
                "libgl1-mesa-dri)";
        return false;
    }
    void* lib = egl.library;
    // All thirteen functions must exist; eglGetPlatformDisplayEXT is optional and is fetched
    // through eglGetProcAddress below.
    if (!Resolve(lib, "eglGetProcAddress", egl.getProcAddress) || !Resolve(lib, "eglGetDisplay", egl.getDisplay) ||
        !Resolve(lib, "eglInitialize", egl.initialize) || !Resolve(lib, "eglTerminate", egl.terminate) ||
        !Resolve(lib, "eglQueryString", egl.queryString) || !Resolve(lib, "eglBindAPI", egl.bindApi) ||
        !Resolve(lib, "eglChooseConfig", egl.chooseConfig) || !Resolve(lib, "eglCreateContext", egl.createContext) ||
        !Resolve(lib, "eglDestroyContext", egl.destroyContext) ||
        !Resolve(lib, "eglCreatePbufferSurface", egl.createPbufferSurface) ||
        !Resolve(lib, "eglDestroySurface", egl.destroySurface) || !Resolve(lib, "eglMakeCurrent", egl.makeCurrent) ||
        !Resolve(lib, "eglGetError", egl.getError)) {
        error = std::string(name) + " is not a usable EGL library (functions missing)";
        return false;
    }
    // A display that needs no window system: Mesa's surfaceless platform
    // where offered, otherwise the default display.
    const char* clientExtensions = egl.queryString(nullptr, kEglExtensions);
    // eglGetProcAddress may return a pointer even for an extension the library lacks, so the
    // client extension string is checked as well. A null string counts as no extensions.
    egl.getPlatformDisplayExt =
        reinterpret_cast<EGLDisplay (*)(EGLenum, void*, const EGLint*)>(egl.getProcAddress("eglGetPlatformDisplayEXT"));
    if (egl.getPlatformDisplayExt != nullptr && HasWord(clientExtensions, "EGL_MESA_platform_surfaceless"))
        egl.display = egl.getPlatformDisplayExt(kEglPlatformSurfacelessMesa, nullptr, nullptr);
    // Falls back to the default display when the surfaceless one is not offered or could not be
    // made.
    if (egl.display == nullptr) egl.display = egl.getDisplay(nullptr);
    EGLint major = 0, minor = 0;
    // The returned version numbers are not checked.
    if (egl.display == nullptr || !egl.initialize(egl.display, &major, &minor)) {
        error = "no EGL display could be initialised (" + EglErrorText(egl) + ")";
        return false;
    }
    // Set only now, so the destructor terminates only an initialised display.
    egl.initialized = true;
    // EGL binds OpenGL ES by default; this switches the thread to desktop OpenGL for the context
    // below.
    if (!egl.bindApi(kEglOpenGlApi)) {
        error = "the EGL library offers no desktop OpenGL";
        return false;
    }
    // 8-bit RGBA and 24-bit depth, renderable with desktop OpenGL and usable for a pbuffer, which
    // may be created below.
    const EGLint configAttributes[] = {kEglRedSize,
                                       8,
                                       kEglGreenSize,
                                       8,
                                       kEglBlueSize,
                                       8,
                                       kEglAlphaSize,
                                       8,
                                       kEglDepthSize,
                                       24,
                                       kEglRenderableType,
                                       kEglOpenGlBit,
                                       kEglSurfaceType,
                                       kEglPbufferBit,
                                       kEglNone};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Only the first matching configuration is taken; configCount tells whether there was one at
    // all.
    if (!egl.chooseConfig(egl.display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        error = "no EGL configuration with 8-bit RGBA and OpenGL (" + EglErrorText(egl) + ")";
        return false;
    }
    // An OpenGL 3.3 core profile context that shares objects with no other context.
    const EGLint contextAttributes[] = {
        kEglContextMajorVersion,         3,       kEglContextMinorVersion, 3, kEglContextOpenGlProfileMask,
        kEglContextOpenGlCoreProfileBit, kEglNone};
    egl.context = egl.createContext(egl.display, config, nullptr, contextAttributes);
    if (egl.context == nullptr) {
        error = "no OpenGL 3.3 core context (" + EglErrorText(egl) + ")";
        return false;
    }
    // The picture is drawn into framebuffer objects; the surface only makes
    // the context current on drivers without surfaceless contexts.
    if (!HasWord(egl.queryString(egl.display, kEglExtensions), "EGL_KHR_surfaceless_context")) {
        // Sizes below 1 are raised to 1.
        const EGLint surfaceAttributes[] = {kEglWidth, std::max(1, width), kEglHeight, std::max(1, height), kEglNone};
        egl.surface = egl.createPbufferSurface(egl.display, config, surfaceAttributes);
    }
    // Without a pbuffer both draw and read surfaces are null, which the surfaceless extension
    // allows.
    if (!egl.makeCurrent(egl.display, egl.surface, egl.surface, egl.context)) {
        error = "cannot make the OpenGL context current (" + EglErrorText(egl) + ")";
        return false;
    }
    return true;
#endif
}

// The OpenGL 3.3 entry points the render calls, fetched through EGL.
struct Gl {
    // Stays null after the value initialisation in RenderTrees until LoadGl fills it.
    PFNGLGETSTRINGPROC GetString;
    PFNGLGETERRORPROC GetError;
    PFNGLVIEWPORTPROC Viewport;
    PFNGLCLEARCOLORPROC ClearColor;
    PFNGLCLEARPROC Clear;
    PFNGLENABLEPROC Enable;
    PFNGLDISABLEPROC Disable;
    PFNGLCULLFACEPROC CullFace;
    PFNGLDEPTHFUNCPROC DepthFunc;
    PFNGLDEPTHMASKPROC DepthMask;
    PFNGLPIXELSTOREIPROC PixelStorei;
    PFNGLREADPIXELSPROC ReadPixels;
    PFNGLFINISHPROC Finish;
    PFNGLGENTEXTURESPROC GenTextures;
    PFNGLBINDTEXTUREPROC BindTexture;
    PFNGLTEXIMAGE2DPROC TexImage2D;
    PFNGLTEXPARAMETERIPROC TexParameteri;
    PFNGLGENERATEMIPMAPPROC GenerateMipmap;
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMBLOCKINDEXPROC GetUniformBlockIndex;
    PFNGLGETACTIVEUNIFORMBLOCKIVPROC GetActiveUniformBlockiv;
    PFNGLUNIFORMBLOCKBINDINGPROC UniformBlockBinding;
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERDATAPROC BufferData;
    PFNGLBINDBUFFERBASEPROC BindBufferBase;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
    PFNGLDRAWELEMENTSPROC DrawElements;
};

// Tries every name even after a failure. error names the last missing function, and the result is
// false if any was missing. EGL 1.5 lets eglGetProcAddress return core functions too.
bool LoadGl(const Egl& egl, Gl& gl, std::string& error) {
    bool complete = true;
    auto load = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(egl.getProcAddress(name));
        if (function == nullptr) {
            complete = false;
            error = std::string("the OpenGL library lacks ") + name;
        }
    };
    load(gl.GetString, "glGetString");
    load(gl.GetError, "glGetError");
    load(gl.Viewport, "glViewport");
    load(gl.ClearColor, "glClearColor");
    load(gl.Clear, "glClear");
    load(gl.Enable, "glEnable");
    load(gl.Disable, "glDisable");
    load(gl.CullFace, "glCullFace");
    load(gl.DepthFunc, "glDepthFunc");
    load(gl.DepthMask, "glDepthMask");
    load(gl.PixelStorei, "glPixelStorei");
    load(gl.ReadPixels, "glReadPixels");
    load(gl.Finish, "glFinish");
    load(gl.GenTextures, "glGenTextures");
    load(gl.BindTexture, "glBindTexture");
    load(gl.TexImage2D, "glTexImage2D");
    load(gl.TexParameteri, "glTexParameteri");
    load(gl.GenerateMipmap, "glGenerateMipmap");
    load(gl.ActiveTexture, "glActiveTexture");
    load(gl.GenFramebuffers, "glGenFramebuffers");
    load(gl.BindFramebuffer, "glBindFramebuffer");
    load(gl.GenRenderbuffers, "glGenRenderbuffers");
    load(gl.BindRenderbuffer, "glBindRenderbuffer");
    load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    load(gl.BlitFramebuffer, "glBlitFramebuffer");
    load(gl.CreateShader, "glCreateShader");
    load(gl.ShaderSource, "glShaderSource");
    load(gl.CompileShader, "glCompileShader");
    load(gl.GetShaderiv, "glGetShaderiv");
    load(gl.GetShaderInfoLog, "glGetShaderInfoLog");
    load(gl.CreateProgram, "glCreateProgram");
    load(gl.AttachShader, "glAttachShader");
    load(gl.LinkProgram, "glLinkProgram");
    load(gl.GetProgramiv, "glGetProgramiv");
    load(gl.GetProgramInfoLog, "glGetProgramInfoLog");
    load(gl.UseProgram, "glUseProgram");
    load(gl.GetUniformBlockIndex, "glGetUniformBlockIndex");
    load(gl.GetActiveUniformBlockiv, "glGetActiveUniformBlockiv");
    load(gl.UniformBlockBinding, "glUniformBlockBinding");
    load(gl.GenBuffers, "glGenBuffers");
    load(gl.BindBuffer, "glBindBuffer");
    load(gl.BufferData, "glBufferData");
    load(gl.BindBufferBase, "glBindBufferBase");
    load(gl.GenVertexArrays, "glGenVertexArrays");
    load(gl.BindVertexArray, "glBindVertexArray");
    load(gl.VertexAttribPointer, "glVertexAttribPointer");
    load(gl.EnableVertexAttribArray, "glEnableVertexAttribArray");
    load(gl.DrawElements, "glDrawElements");
    return complete;
}

// The scene's sources with "#name" and "#header uniforms" expanded, as the
// demo's shader loader does.
std::string ExpandSceneSource(const char* source) {
    // Registered before each expansion. ExpandDirectives hands back an owned buffer, and a null
    // one becomes an empty source.
    RegisterDirective("#header uniforms", &UniformHeaderDirective);
    RegisterDirective("#name", &NameDirective);
    std::unique_ptr<char[]> expanded = ExpandDirectives(source);
    return expanded ? std::string(expanded.get()) : std::string();
}

GLuint CompileStage(const Gl& gl, GLenum stage, const char* source, std::string& error) {
    const std::string text = ExpandSceneSource(source);
    // ShaderSource copies the text, so text only has to live until that call; null lengths mean
    // null-terminated strings.
    const GLchar* pointer = text.c_str();
    const GLuint shader = gl.CreateShader(stage);
    gl.ShaderSource(shader, 1, &pointer, nullptr);
    gl.CompileShader(shader);
    GLint compiled = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        // The log is cut at 1023 characters and stays null-terminated because the buffer starts
        // zeroed.
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        error = std::string("the demo's shader does not compile: ") + log;
        return 0;
    }
    return shader;
}

GLuint BuildSceneProgram(const Gl& gl, std::string& error) {
    const GLuint vertex = CompileStage(gl, GL_VERTEX_SHADER, SceneVertexShaderSource, error);
    // The fragment stage compiles only after the vertex stage did, so error describes the first
    // failure; 0 means no program.
    const GLuint fragment = vertex ? CompileStage(gl, GL_FRAGMENT_SHADER, SceneFragmentShaderSource, error) : 0;
    if (fragment == 0) return 0;
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        error = std::string("the demo's shader program does not link: ") + log;
        return 0;
    }
    return program;
}

// A uniform block of the program bound to its engine binding point with a
// buffer of its size; `data` (may be null) fills its start.
void BindBlock(const Gl& gl, GLuint program, const char* name, GLuint binding, const void* data, std::size_t size) {
    // GL_INVALID_INDEX means the program has no such active block, and then nothing is bound. The
    // buffer is at least 16 bytes and zero-filled, with data copied over its start up to the block
    // size. Lightening and Transformation are passed null, so they read all zeros. Each call makes
    // a new buffer, which takes over the binding point.
    const GLuint index = gl.GetUniformBlockIndex(program, name);
    if (index == GL_INVALID_INDEX) return;
    GLint blockSize = 0;
    gl.GetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(std::max<GLint>(blockSize, 16)), 0);
    if (data != nullptr) std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    gl.BindBuffer(GL_UNIFORM_BUFFER, buffer);
    gl.BufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    gl.BindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
    gl.UniformBlockBinding(program, index, binding);
}

// A texture as the demo's loader makes it: mipmapped, read through the
// scene's sampler (linear, nearest mipmap, repeat).
GLuint UploadTexture(const Gl& gl, const RgbaImage& image) {
    // The texture is left bound to the active unit; each pixel takes 4 bytes from image.pixels.
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // Alignment 1 lets rows of any width be read tightly from pixels.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  image.pixels.data());
    // Mipmaps are built from level 0 after its upload, and the min filter below reads them.
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

// indexCount stays 0 for an empty part, which Draw then skips.
struct MeshBuffers {
    GLuint vertexArray = 0;
    GLsizei indexCount = 0;
};

// Vertices with the demo's layout: position at location 0, normal at 1,
// texture coordinate at 11 (and the unread leaf shade at 12).
template <typename Vertex>
MeshBuffers UploadMesh(const Gl& gl, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                       bool withShade) {
    // If either list is empty, the zero MeshBuffers is returned.
    MeshBuffers mesh;
    if (vertices.empty() || indices.empty()) return mesh;
    gl.GenVertexArrays(1, &mesh.vertexArray);
    gl.BindVertexArray(mesh.vertexArray);
    GLuint buffers[2] = {};
    gl.GenBuffers(2, buffers);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // The whole vertex struct is uploaded, so the stride is sizeof(Vertex) and not a fixed byte
    // count.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                  GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    // Offsets 0, 12 and 24 assume the vertex type starts with position, normal and u, v as floats.
    // The ARRAY_BUFFER bound at this moment is recorded with each attribute.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    gl.VertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.EnableVertexAttribArray(11);
    if (withShade) {
        // The shade is read as a single float at byte 32.
        gl.VertexAttribPointer(12, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(32));
        gl.EnableVertexAttribArray(12);
    }
    // Bound while the vertex array is bound, so the vertex array records it; unbinding the vertex
    // array afterwards keeps that record.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    gl.BindVertexArray(0);
    return mesh;
}

void Draw(const Gl& gl, const MeshBuffers& mesh, GLuint texture) {
    // Binds the texture to unit 0 and the mesh's vertex array, then draws all its indices as
    // triangles.
    if (mesh.indexCount == 0) return;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.BindVertexArray(mesh.vertexArray);
    gl.DrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

// A framebuffer with colour (and depth) renderbuffers of `samples` samples.
GLuint MakeFramebuffer(const Gl& gl, int width, int height, GLsizei samples, bool withDepth) {
    // samples 0 gives ordinary single-sample storage. The depth renderbuffer is generated either
    // way but attached only with withDepth. Returns 0 when the framebuffer is incomplete, and
    // leaves the framebuffer bound to GL_FRAMEBUFFER.
    GLuint framebuffer = 0, renderbuffers[2] = {};
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.GenRenderbuffers(2, renderbuffers);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    if (withDepth) {
        gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    }
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? framebuffer : 0;
}

// The demo's window: 4 samples with sample shading.
constexpr GLsizei kSamples = 4;

}  // namespace

// The camera for one tree: the bounds give a centre, the view picks the viewing direction, and the
// distance is chosen so that every vertex fits both fields of view.
RenderCamera FrameTree(const TreeMeshData& mesh, RenderView view, float aspect) {
    float lo[3] = {-1.0f, 0.0f, -1.0f}, hi[3] = {1.0f, 2.0f, 1.0f};
    MeshBounds(mesh, lo, hi);
    // The centre of the box that MeshBounds leaves in lo and hi.
    const Vec3 centre((lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f);
    RenderCamera camera;
    Vec3 upHint(0.0f, 1.0f, 0.0f);
    switch (view) {
        case RenderView::Front:
            camera.forward = Vec3(0.0f, 0.0f, -1.0f);
            break;
        case RenderView::Side:
            camera.forward = Vec3(-1.0f, 0.0f, 0.0f);
            break;
        case RenderView::Top:
            camera.forward = Vec3(0.0f, -1.0f, 0.0f);
            // Looking straight down, world up is parallel to forward and the cross product would
            // be zero, so -z serves as up instead.
            upHint = Vec3(0.0f, 0.0f, -1.0f);
            break;
        case RenderView::Demo:
            // The demo view looks down at 45 degrees towards +z.
            camera.forward = Normalized(Vec3(0.0f, -1.0f, 1.0f));
            break;
    }
    // right = forward x upHint, then up = right x forward, which makes both unit length and
    // perpendicular to forward.
    const Vec3 right = Normalized(Cross(camera.forward, upHint));
    camera.up = Cross(right, camera.forward);

    // The nearest distance from the centre of the bounds at which every
    // vertex lies inside both fields of view, plus a small margin.
    const double tanV = std::tan(kRenderFieldOfView * 0.5);
    const double tanH = tanV * static_cast<double>(aspect);
    double distance = 0.0;
    auto fit = [&](const Vec3& p) {
        const Vec3 d = p - centre;
        const double x = std::fabs(Dot(d, right)), y = std::fabs(Dot(d, camera.up));
        const double z = Dot(d, camera.forward);  // further away: positive
        // With the camera a distance D behind the centre, a vertex at depth z and lateral offset x
        // fits when x <= tanH * (D + z), that is D >= x / tanH - z. With tanV = 0.5 and aspect 1,
        // a vertex 4 up and 1 behind the centre needs D >= 7.
        distance = std::max({distance, x / tanH - z, y / tanV - z});
    };
    // Only vertices count, bark and leaves alike; distance stays 0 for an empty mesh.
    for (const BarkVertex& v : mesh.bark) fit(v.position);
    for (const LeafVertex& v : mesh.leaves) fit(v.position);
    // The demo camera's clip planes: its projection scales the picture as a
    // textbook one only with these (see Matrix::Perspective).
    camera.nearPlane = kRenderNearPlane;
    camera.farPlane = kRenderFarPlane;
    // Adds a 4% margin and keeps the camera at least twice the near plane away.
    distance = std::max(distance * 1.04, 2.0 * camera.nearPlane);
    // The camera backs away from the centre, against the viewing direction.
    camera.position = centre - camera.forward * static_cast<float>(distance);
    return camera;
}

bool RenderTree(const TreeMeshData& mesh, const TreeTextures& textures, const RenderRequest& request,
                RgbaImage& picture, std::string& error) {
    // A single tree fills the whole picture.
    return RenderTrees({{&mesh, &textures}}, request, picture, error);
}

bool RenderTrees(const std::vector<RenderItem>& items, const RenderRequest& request, RgbaImage& picture,
                 std::string& error) {
    const int width = request.width, height = request.height;
    // Each tree needs a tile at least one pixel wide, and an empty list is an error too.
    if (items.empty() || width < static_cast<int>(items.size())) {
        error = "the picture is narrower than one pixel per tree";
        return false;
    }
    // Lives until the function returns, whichever way; its destructor then releases the context
    // and display.
    Egl egl;
    if (!OpenEgl(egl, width, height, error)) return false;
    // Value-initialised, so any entry point LoadGl fails to find stays null.
    Gl gl{};
    if (!LoadGl(egl, gl, error)) return false;

    const GLuint program = BuildSceneProgram(gl, error);
    if (program == 0) return false;
    // Draws go to the 4-sample framebuffer with depth. The single-sample one is made only if that
    // succeeded, and receives the resolve for reading.
    const GLuint multisampled = MakeFramebuffer(gl, width, height, kSamples, true);
    const GLuint resolved = multisampled ? MakeFramebuffer(gl, width, height, 0, false) : 0;
    if (resolved == 0) {
        error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " framebuffer";
        return false;
    }
    // The program stays in use for every draw below.
    gl.UseProgram(program);
    // Lightening and Transformation get zero-filled buffers.
    BindBlock(gl, program, "Lightening", UniformOffsets::LighteningBlock, nullptr, 0);
    BindBlock(gl, program, "Transformation", UniformOffsets::TransformationBlock, nullptr, 0);

    // Depth testing, multisampling and sample shading are set once for all tiles.
    gl.BindFramebuffer(GL_FRAMEBUFFER, multisampled);
    gl.Viewport(0, 0, width, height);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_MULTISAMPLE);
    gl.Enable(GL_SAMPLE_SHADING);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Cleared once over the whole picture before the tile viewports are set, since glClear ignores
    // the viewport. Tiles do not overlap, so they can share one depth buffer.
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // One tile of the picture's width per tree, left to right.
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        // With width 10 and 3 trees, the tiles start at 0, 3 and 6 and are 3, 3 and 4 wide; the
        // widths always differ by at most one.
        const int left = width * i / count, tileWidth = width * (i + 1) / count - left;
        // Each tile has its own aspect, so FrameTree fits the tree to its tile.
        const float aspect = static_cast<float>(tileWidth) / static_cast<float>(height);
        const TreeMeshData& mesh = *items[i].mesh;
        const TreeTextures& textures = *items[i].textures;

        // The Object block as the demo's uniform manager fills it for a
        // tree at the origin.
        const RenderCamera camera = FrameTree(mesh, request.view, aspect);
        // Recomputed from the camera's forward and up; up is perpendicular to forward, so this is
        // a unit vector.
        const Vec3 right = Normalized(Cross(camera.forward, camera.up));
        const Matrix world = Matrix::Identity();
        const Matrix view = Matrix::View(camera.position, -camera.forward, camera.up, right);
        const Matrix projection = Matrix::Perspective(kRenderFieldOfView, aspect, camera.nearPlane, camera.farPlane);
        const Matrix worldView = Multiply(world, view);
        const Matrix worldViewProjection = Multiply(worldView, projection);
        // The inverse transpose of world-view is the matrix for transforming normals; with an
        // identity world it depends on the view alone.
        const Matrix invTransWorldView = Transpose(Inverse(worldView));
        // Sized to the end of the last matrix; bytes between the matrices stay zero.
        uint8_t object[UniformOffsets::InvTransWorldView + sizeof(Matrix)] = {};
        std::memcpy(object + UniformOffsets::World, &world, sizeof(Matrix));
        std::memcpy(object + UniformOffsets::WorldView, &worldView, sizeof(Matrix));
        std::memcpy(object + UniformOffsets::WorldViewProjection, &worldViewProjection, sizeof(Matrix));
        std::memcpy(object + UniformOffsets::InvTransWorldView, &invTransWorldView, sizeof(Matrix));
        // A new buffer per tile takes over the Object binding, so each tree draws with its own
        // matrices.
        BindBlock(gl, program, "Object", UniformOffsets::ObjectBlock, object, sizeof object);

        // Each tree brings its own textures and meshes, so they are uploaded for every tile.
        const GLuint barkTexture = UploadTexture(gl, textures.bark);
        const GLuint leafTexture = UploadTexture(gl, textures.leaf);
        const MeshBuffers bark = UploadMesh(gl, mesh.bark, mesh.barkIndices, false);
        const MeshBuffers leaves = UploadMesh(gl, mesh.leaves, mesh.leafIndices, true);

        // Confines this tree's draws to its tile.
        gl.Viewport(left, 0, tileWidth, height);
        // Leaves without culling, then the bark with back faces culled.
        gl.Disable(GL_CULL_FACE);
        Draw(gl, leaves, leafTexture);
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        Draw(gl, bark, barkTexture);
    }

    // The blit resolves the 4 samples of each pixel; a multisample source needs equal source and
    // destination rectangles.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, multisampled);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    std::vector<uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    // Alignment 1 reads rows of exactly width * 4 bytes, with no padding.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    gl.Finish();
    // Finish waits for the draws. glGetError then reports one recorded error, if any, from
    // anywhere in the render.
    const GLenum status = gl.GetError();
    if (status != GL_NO_ERROR) {
        char text[64];
        std::snprintf(text, sizeof text, "OpenGL error 0x%04X while rendering", static_cast<unsigned>(status));
        error = text;
        return false;
    }

    // OpenGL reads bottom row first; the picture is top row first.
    picture.width = width;
    picture.height = height;
    // Alpha is forced to 255 and hasAlpha is cleared, so the alpha of drawn fragments does not
    // leak into the picture.
    picture.hasAlpha = false;
    picture.pixels.resize(rows.size());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Picture row y comes from OpenGL row height - 1 - y: with height 4, row 0 is OpenGL's row 3.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                    rows.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
    return true;
}
