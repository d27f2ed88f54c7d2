/*
 * Reads a TGA header, sizes level 0 of the image from it and fills that level either by one bulk
 * read or by decoding run-length packets, converting each pixel from the file's BGR(A) order with
 * SwapRedAndBlue. LoadTGA does the validation and allocation; LoadRleTga only writes into the
 * buffer it is given and never past totalBytes.
 */
#include "engine/graphics/TgaReader.h"

#include "engine/graphics/LittleEndian.h"

#include <cstring>

namespace {

constexpr uint32_t HeaderSize = 18;
constexpr uint8_t UncompressedTrueColour = 2;
constexpr uint8_t RunLengthTrueColour = 10;

// 8-bit pixels are one channel, 16-bit two and 24-bit three; every other whole-byte depth is
// treated as four channels.
int32_t LayoutForDepth(uint32_t pixelDepth) {
    switch (pixelDepth) {
        case 8:
            return TextureImage::LayoutR;
        case 16:
            return TextureImage::LayoutRG;
        case 24:
            return TextureImage::LayoutRGB;
        default:
            return TextureImage::LayoutRGBA;
    }
}

}  // namespace

void LoadRleTga(uint8_t* pixels, uint64_t totalBytes, uint32_t pixelBytes, ImageSource& source,
                const ImageDiagnostics& diagnostics) {
    uint64_t position = 0;
    while (position < totalBytes) {
        uint8_t packet = 0;
        if (!source.Read(&packet, 1)) {
            diagnostics.Error("[LoadRleTga] Unexpected end of file.");
            return;
        }
        if (packet < 128) {
            // raw packet: packet + 1 literal pixels
            for (uint32_t i = 0; i <= packet && position < totalBytes; ++i) {
                source.Read(pixels + position, pixelBytes);
                SwapRedAndBlue(pixels + position, pixelBytes, pixelBytes);
                position += pixelBytes;
            }
        } else {
            // run packet: one pixel, repeated packet - 127 times in all
            const uint8_t* pixel = pixels + position;
            source.Read(pixels + position, pixelBytes);
            SwapRedAndBlue(pixels + position, pixelBytes, pixelBytes);
            position += pixelBytes;
            for (uint32_t i = 128; i < packet && position < totalBytes; ++i) {
                std::memcpy(pixels + position, pixel, pixelBytes);
                position += pixelBytes;
            }
        }
    }
}

bool LoadTGA(ImageSource& source, TextureImage& image, const ImageDiagnostics& diagnostics) {
    uint8_t header[HeaderSize];
    if (!source.Read(header, HeaderSize)) {
        diagnostics.Error("[Texture::LoadTGA] Cannot read file header.");
        return false;
    }
    const uint8_t imageType = header[2];
    // Width and height are little-endian 16-bit values at bytes 12 and 14; a negative value fails
    // the size check below.
    const int32_t width = ReadI16LE(header + 12);
    const int32_t height = ReadI16LE(header + 14);
    const uint32_t pixelDepth = header[16];
    // Pixels of whole bytes only: otherwise the stored rows would be shorter
    // than the upload reads.
    if (pixelDepth == 0 || pixelDepth % 8 != 0) return false;
    if (!IsAcceptedImageSize(width, height)) return false;

    const uint32_t pixelBytes = pixelDepth / 8;
    // The size check caps this at 16384 x 16384 pixels, and AllocateLevel refuses more than 2^30
    // bytes, so the uint32_t cast at the bulk read cannot truncate.
    const uint64_t totalBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * pixelBytes;
    image.layoutCode = LayoutForDepth(pixelDepth);
    image.width = width;
    image.height = height;
    uint8_t* pixels = image.AllocateLevel(0, totalBytes, diagnostics);
    if (!pixels) return false;

    if (imageType == UncompressedTrueColour) {
        if (!source.Read(pixels, static_cast<uint32_t>(totalBytes))) {
            diagnostics.Error("[Texture::LoadTGA] Cannot read file data.");
            return false;
        }
        SwapRedAndBlue(pixels, totalBytes, pixelBytes);
    } else if (imageType == RunLengthTrueColour) {
        LoadRleTga(pixels, totalBytes, pixelBytes, source, diagnostics);
    }
    return true;
}
