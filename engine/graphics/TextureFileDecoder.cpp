/*
 * Picks the image reader for a texture file from its extension and hands it the source. A bitmap
 * first has its 14-byte file header read and its signature checked.
 */
#include "engine/graphics/TextureFileDecoder.h"

#include "engine/graphics/BitmapReader.h"
#include "engine/graphics/RawTextureReader.h"
#include "engine/graphics/TgaReader.h"

#include <cstring>

namespace {

constexpr uint32_t BitmapFileHeaderSize = 14;

bool DecodeBitmapFile(ImageSource& source, TextureImage& image, const ImageDiagnostics& diagnostics) {
    uint8_t fileHeader[BitmapFileHeaderSize];
    if (!source.Read(fileHeader, BitmapFileHeaderSize)) return false;
    // Anything but the "BM" signature rejects the file; the reader then goes on right after the
    // file header.
    if (fileHeader[0] != 0x42 || fileHeader[1] != 0x4D) return false;
    return ReadBitmap(source, image, diagnostics);
}

}  // namespace

bool DecodeTextureFile(const char* extension, ImageSource& source, TextureImage& image,
                       const ImageDiagnostics& diagnostics) {
    if (!extension) return false;
    if (std::strcmp(extension, "bmp") == 0) return DecodeBitmapFile(source, image, diagnostics);
    if (std::strcmp(extension, "vyt") == 0) return ReadRawTexture(source, image, diagnostics);
    if (std::strcmp(extension, "tga") == 0) return LoadTGA(source, image, diagnostics);
    return false;
}
