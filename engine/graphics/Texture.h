#pragma once
// A shared OpenGL 2D texture made from an image file read through the file
// engine. LoadTexture is the only way in; users give a texture back with
// ReleaseResource. Accepted files: "bmp" (24 and 32 bits), "tga" (types 2
// and 10) and the raw texture file "vyt".
#include "engine/graphics/ImageSource.h"
#include "engine/graphics/Resource.h"
#include "engine/graphics/TextureImage.h"

#include <cstdint>

namespace VyE::Graphic::Material {

class Texture : public ResourceManager::Resource {
public:
    Texture() = default;
    ~Texture() override;
    int32_t GetType() const override { return 2; }

    // Reads the named file and creates the OpenGL texture.
    static bool Load(Texture* texture, const char* name);
    // The TGA reader (types 2 and 10).
    static bool LoadTGA(ImageSource& source, TextureImage& image);

    int32_t componentSizeCode = 0;
    int32_t layoutCode = 0;
    uint32_t target = 0;  // always GL_TEXTURE_2D
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
};

// Creates the OpenGL texture from a decoded image (level 0 plus generated
// mipmaps). Logs success or the OpenGL error.
bool CreateRawTexture(Texture* texture, const TextureImage& image, const char* name);

}  // namespace VyE::Graphic::Material

// The registered texture of that name (one more reference), or a newly loaded
// one; none when the file cannot be loaded.
VyE::Graphic::Material::Texture* LoadTexture(const char* name);
