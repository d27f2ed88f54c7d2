/*
 * Decodes a bitmap's pixel data into level 0 of a TextureImage: the 40-byte information header is
 * read and checked, one block of width × height × bytes-per-pixel is allocated, and each row is
 * read into it, red and blue swapped, with the file's row padding skipped.
 */
#include "engine/graphics/BitmapReader.h"

#include "engine/graphics/LittleEndian.h"

namespace {
constexpr uint32_t InfoHeaderSize = 40;
}

bool ReadBitmap(ImageSource& source, TextureImage& image, const ImageDiagnostics& diagnostics) {
    uint8_t info[InfoHeaderSize];
    if (!source.Read(info, InfoHeaderSize)) return false;
    const int32_t width = ReadI32LE(info + 4);
    const int32_t height = ReadI32LE(info + 8);
    const uint32_t bitsPerPixel = ReadU16LE(info + 14);
    if (bitsPerPixel < 24) return false;
    // A pixel must be whole bytes, or the rows would be shorter than the
    // upload reads.
    if (bitsPerPixel % 8 != 0) return false;
    if (!IsAcceptedImageSize(width, height)) return false;

    const uint32_t pixelBytes = bitsPerPixel / 8;
    // Computed in 64 bits so width × bytes cannot wrap before the size limit is checked.
    const uint64_t rowBytes = static_cast<uint64_t>(width) * pixelBytes;
    const uint64_t totalBytes = rowBytes * static_cast<uint64_t>(height);
    if (totalBytes > TextureImage::MaxLevelBytes) return false;

    // 24 bits gives RGB; any other accepted count, such as 32, is labelled RGBA.
    image.layoutCode = bitsPerPixel == 24 ? TextureImage::LayoutRGB : TextureImage::LayoutRGBA;
    image.width = width;
    image.height = height;
    uint8_t* pixels = image.AllocateLevel(0, totalBytes, diagnostics);
    if (!pixels) return false;

    // File rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives 9 bytes and 3 of
    // padding, while width 4 gives 12 and the outer % 4 turns 4 into 0.
    const uint32_t padding = static_cast<uint32_t>((4 - rowBytes % 4) % 4);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* rowStart = pixels + static_cast<uint64_t>(row) * rowBytes;
        // A short file leaves the remaining rows undefined; the image still loads.
        if (!source.Read(rowStart, static_cast<uint32_t>(rowBytes))) break;
        SwapRedAndBlue(rowStart, rowBytes, pixelBytes);
        if (padding) source.Skip(padding);
    }
    return true;
}
