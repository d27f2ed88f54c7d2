#pragma once
// Images of the exports: the demo's bitmaps decoded with its own reader,
// PNG encoding and decoding through libpng, whole files read and written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGBA pixels. Textures keep the row order the demo hands to OpenGL:
// row 0 is the row that texture coordinate v = 0 reads (the bitmap's bottom
// row). Pictures rendered by the tool are top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // false: every alpha is 255 (a 24-bit bitmap)
    std::vector<uint8_t> pixels;
};

// Decodes a whole bitmap file (with its 14-byte file header).
bool DecodeBitmap(const uint8_t* bytes, std::size_t size, RgbaImage& image);

enum class PngRowOrder {
    AsStored,  // row 0 of the image becomes the PNG's top row
    Flipped,   // the last row becomes the top row
};

// RGBA when the image has alpha, RGB otherwise. The same image always gives
// the same bytes (no time stamp or other varying chunk).
bool EncodePng(const RgbaImage& image, PngRowOrder order, std::vector<uint8_t>& png);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Decodes an 8-bit RGB or RGBA PNG into RGBA rows, top row first (tests and
// picture checks).
bool DecodePng(const std::vector<uint8_t>& png, RgbaImage& image);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes);
