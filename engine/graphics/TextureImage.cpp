/*
 * Manages the owned mipmap level buffers of a TextureImage and supplies the size check and channel
 * swap that the readers apply while decoding.
 */
#include "engine/graphics/TextureImage.h"

#include <new>
#include <utility>

uint8_t* TextureImage::AllocateLevel(int32_t level, uint64_t byteCount, const ImageDiagnostics& diagnostics) {
    if (level < 0 || level >= MaxLevels || byteCount > MaxLevelBytes) return nullptr;
    // A zero-byte level still gets one byte, so success never gives a null pointer, and levelBytes
    // records the 0; replacing a level frees its earlier buffer.
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[byteCount ? byteCount : 1]);
    if (!data) {
        diagnostics.OutOfMemory(byteCount);
        return nullptr;
    }
    levelData[level] = std::move(data);
    levelBytes[level] = byteCount;
    return levelData[level].get();
}

void TextureImage::FreeLevels() {
    for (int32_t level = 0; level < MaxLevels; ++level) {
        levelData[level].reset();
        levelBytes[level] = 0;
    }
}

bool IsAcceptedImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= TextureImage::MaxSide && height <= TextureImage::MaxSide;
}

void SwapRedAndBlue(uint8_t* pixels, uint64_t byteCount, uint32_t pixelBytes) {
    if (pixelBytes < 3) return;
    // A trailing partial pixel is left as it is, e.g. 10 bytes of 3-byte pixels are swapped at 0,
    // 3 and 6 only.
    for (uint64_t at = 0; at + pixelBytes <= byteCount; at += pixelBytes) std::swap(pixels[at], pixels[at + 2]);
}
