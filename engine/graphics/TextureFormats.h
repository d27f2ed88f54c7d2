#pragma once
// OpenGL formats for a decoded image's component size code and layout code
// (see TextureImage.h). A combination without a format gives 0, and the
// upload then fails.
#include <GL/glew.h>

#include <cstdint>

struct TextureFormat {
    GLenum internalFormat;
    GLenum pixelFormat;
    GLenum pixelType;
};

TextureFormat ChooseTextureFormat(int32_t componentSizeCode, int32_t layoutCode);

// Bytes that an upload of a width x height image reads from client memory in
// this pixel format and type, with rows packed (unpack alignment 1); 0 when
// the format has no pixel type.
uint64_t UploadByteCount(const TextureFormat& format, int32_t width, int32_t height);
