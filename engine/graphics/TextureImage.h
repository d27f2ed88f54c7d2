#pragma once
// A decoded image as the readers hand it to the texture upload: up to 14
// mipmap levels of raw texel rows, the component size and layout codes and
// the size. Needs no GL.
#include "engine/graphics/ImageSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct TextureImage {
    static constexpr int32_t MaxLevels = 14;
    // Sizes the readers accept; anything larger is taken for a damaged file.
    static constexpr int64_t MaxSide = 16384;
    static constexpr uint64_t MaxLevelBytes = uint64_t(1) << 30;

    // Component size codes: 0 = 8, 1 = 16, 2 = 24, 3 = 32 bits per component.
    // Layout code: low byte the component kind (0 signed integer, 1 signed
    // normalised, 2 unsigned integer, 3 unsigned normalised, 4 floating point),
    // high byte the channel set (0 R, 1 RG, 2 RGB, 3 RGBA, 4 depth,
    // 5 depth and stencil).
    static constexpr int32_t LayoutR = 0x003;
    static constexpr int32_t LayoutRG = 0x103;
    static constexpr int32_t LayoutRGB = 0x203;
    static constexpr int32_t LayoutRGBA = 0x303;

    int32_t levels = 1;
    std::unique_ptr<uint8_t[]> levelData[MaxLevels];
    uint64_t levelBytes[MaxLevels] = {};
    bool generateMipmaps = true;
    int32_t componentSizeCode = 0;
    int32_t layoutCode = LayoutRGBA;
    int32_t targetIndex = 2;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;

    // Allocates one level; reports and gives none when memory runs out.
    uint8_t* AllocateLevel(int32_t level, uint64_t byteCount, const ImageDiagnostics& diagnostics);
    void FreeLevels();
};

// True for a width and height that a reader accepts (1 ... MaxSide).
bool IsAcceptedImageSize(int64_t width, int64_t height);

// Exchanges bytes 0 and 2 of every pixel of `pixelBytes` bytes (BGR to RGB);
// pixels of fewer than 3 bytes stay as they are.
void SwapRedAndBlue(uint8_t* pixels, uint64_t byteCount, uint32_t pixelBytes);
