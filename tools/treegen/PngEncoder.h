#pragma once
// PNG encoding of the export textures and renders through libpng.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/treegen/SpeciesTextures.h"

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
