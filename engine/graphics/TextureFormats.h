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
