// Feeds arbitrary bytes to the three texture file readers. The first byte
// picks the reader ("bmp", "tga" or "vyt"); the rest is the file. Besides
// the sanitizers, it checks that a decoded first level holds at least the
// bytes that its codes give for every texel (the upload widens a level whose
// pixel type is larger than that, such as 16-bit floats sent as floats).
#include "engine/graphics/TextureFileDecoder.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const Extensions[] = {"bmp", "tga", "vyt"};

// Bytes that level 0 must hold for an image with 8-, 16- or 32-bit
// components in one of the colour channel sets.
uint64_t UploadBytes(const TextureImage& image) {
    const uint64_t channelSet = (static_cast<uint32_t>(image.layoutCode) >> 8) & 0xFF;
    if (channelSet > 3 || image.componentSizeCode < 0 || image.componentSizeCode > 3) return 0;
    return static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) * (channelSet + 1) *
           static_cast<uint64_t>(image.componentSizeCode + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char* extension = Extensions[data[0] % 3];
    MemoryImageSource source(data + 1, size - 1);
    TextureImage image;
    const ImageDiagnostics quiet;
    if (DecodeTextureFile(extension, source, image, quiet) && image.levels > 0 && image.levelData[0]) {
        if (image.levelBytes[0] < UploadBytes(image)) __builtin_trap();
    }
    image.FreeLevels();
    return 0;
}
