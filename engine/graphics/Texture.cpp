/*
 * Loads image files into OpenGL 2D textures that are shared through the resource registry.
 * LoadTexture asks the registry first. On a miss, Texture::Load opens the file through the file
 * engine and DecodeTextureFile picks a reader by extension to fill a TextureImage.
 * CreateRawTexture then uploads that image level by level. Binding goes through the render state
 * cache on texture unit 0, and the destructor keeps the cache in step when a bound texture is
 * deleted.
 */
#include "engine/graphics/Texture.h"

#include "engine/core/Log.h"
#include "engine/core/RenderStateCache.h"
#include "engine/graphics/TextureFileDecoder.h"
#include "engine/graphics/TextureFormats.h"
#include "engine/graphics/TgaReader.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace VyE::Graphic::Material {

namespace {

// Reads an open file engine file for the image readers.
class VyFileImageSource : public ImageSource {
public:
    explicit VyFileImageSource(VyFile& file) : file(file) {}
    // Succeeds only when the file engine reports VyResultOk.
    bool Read(void* destination, uint32_t byteCount) override {
        return file.Read(destination, static_cast<int>(byteCount)) == VyResultOk;
    }
    bool Skip(uint32_t byteCount) override {
        return file.Seek(static_cast<int>(byteCount), VyVFileSeekCurrent) == VyResultOk;
    }

private:
    VyFile& file;
};

void ReportImageError(const char* message) { LogError("%s", message); }

// Sends reader messages and allocation failures to the engine log.
const ImageDiagnostics ConsoleDiagnostics{&ReportImageError, &LogOutOfMemory};

// The upload reads rows exactly as the readers store them: packed, without
// padding to four bytes. Some formats read more bytes per texel than a file
// stores (16-bit float components go up as 32-bit floats); such a level is
// handed over in a copy whose missing tail is zero, so that OpenGL never
// reads past the level.
void UploadLevel(GLint level, const TextureFormat& format, int32_t width, int32_t height, const uint8_t* data,
                 uint64_t byteCount) {
    std::unique_ptr<uint8_t[]> widened;
    const uint64_t wanted = UploadByteCount(format, width, height);
    // Example: a 4x4 RGBA level of 16-bit float components goes up as GL_FLOAT and needs 4*4*4*4 =
    // 256 bytes; if the reader stored 128 bytes, they are copied into a zero-filled 256-byte copy.
    // A level holding at least the wanted bytes goes up as it is.
    if (data && byteCount < wanted) {
        widened.reset(new (std::nothrow) uint8_t[wanted]());
        if (widened)
            std::memcpy(widened.get(), data, byteCount);
        else
            LogOutOfMemory(static_cast<int>(wanted));
        data = widened.get();  // without memory the level is left undefined
    }
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format.internalFormat), width, height, 0, format.pixelFormat,
                 format.pixelType, data);
}

void UploadImage(const TextureImage& image, const TextureFormat& format) {
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    // Alignment 1 matches the packed rows; the caller's alignment is restored afterwards so later
    // uploads keep their own setting.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With generated mipmaps only level 0 is uploaded, and glGenerateMipmap builds the rest.
    if (image.generateMipmaps) {
        UploadLevel(0, format, image.width, image.height, image.levelData[0].get(), image.levelBytes[0]);
    } else {
        int32_t width = image.width;
        int32_t height = image.height;
        for (int32_t level = 0; level < image.levels; ++level) {
            UploadLevel(level, format, width, height, image.levelData[level].get(), image.levelBytes[level]);
            // Each stored level halves both sides, never below 1: a 5x3 image goes on as 2x1 and
            // then 1x1.
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
}

}  // namespace

Texture::~Texture() {
    if (!texture) return;
    // deleting a bound texture unbinds it; the state cache has to follow, or a
    // new texture that reuses the name would never be bound
    if (RenderStateCache::BoundTexture() == texture) {
        RenderStateCache::SetActiveTexture(0);
        RenderStateCache::BindTexture(GL_TEXTURE_2D, 0);
    }
    glDeleteTextures(1, &texture);
}

bool Texture::LoadTGA(ImageSource& source, TextureImage& image) { return ::LoadTGA(source, image, ConsoleDiagnostics); }

// The image's description is copied first, so a failed upload still leaves the texture describing
// its image.
bool CreateRawTexture(Texture* texture, const TextureImage& image, const char* name) {
    texture->componentSizeCode = image.componentSizeCode;
    texture->layoutCode = image.layoutCode;
    texture->width = image.width;
    texture->height = image.height;
    texture->depth = image.depth;
    texture->target = GL_TEXTURE_2D;
    // texture->texture keeps this name even on failure, so deleting the Texture frees it, as
    // LoadTexture does.
    glGenTextures(1, &texture->texture);

    RenderStateCache::SetActiveTexture(0);
    RenderStateCache::BindTexture(texture->target, texture->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    const TextureFormat format = ChooseTextureFormat(image.componentSizeCode, image.layoutCode);
    UploadImage(image, format);
    if (image.generateMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    RenderStateCache::SetActiveTexture(0);
    RenderStateCache::BindTexture(texture->target, 0);

    // Any OpenGL error reported here makes the creation fail, and it is logged by its text.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        LogError("[Texture::Load] %s: Could not create raw texture: %s",
                 reinterpret_cast<const char*>(gluErrorString(error)), name);
        return false;
    }
    LogInfo("[Texture::Load] Successfully loaded raw texture: %s", name);
    return true;
}

bool Texture::Load(Texture* texture, const char* name) {
    VyFile file;
    if (file.OpenFile(name, VyFileModeRead) != VyResultOk) {
        LogError("[Texture::Load] cannot open file '%s'.", name);
        return false;
    }
    TextureImage image;
    VyFileImageSource source(file);
    const bool decoded = DecodeTextureFile(VyFE_GetFileNameExtension(name), source, image, ConsoleDiagnostics);
    // The file is closed before the upload, and the decoded levels are freed after it whatever the
    // outcome.
    file.CloseFile();
    bool created = false;
    if (!decoded)
        LogError("[Texture::Load] Could not load '%s' as a texture.\n", name);
    else
        created = CreateRawTexture(texture, image, name);
    image.FreeLevels();
    return created;
}

}  // namespace VyE::Graphic::Material

VyE::Graphic::Material::Texture* LoadTexture(const char* name) {
    using namespace VyE::ResourceManager;
    using VyE::Graphic::Material::Texture;
    // A hit returns the shared texture with one more reference, which the caller gives back with
    // ReleaseResource.
    if (Resource* registered = AcquireRegistered(name)) return static_cast<Texture*>(registered);
    Texture* texture = new (std::nothrow) Texture;
    if (!texture) {
        LogOutOfMemory(static_cast<int>(sizeof(Texture)));
        return nullptr;
    }
    if (!Texture::Load(texture, name)) {
        delete texture;
        return nullptr;
    }
    // Registered under the file name, so a later LoadTexture of that name shares this texture.
    Register(texture, name);
    return texture;
}
