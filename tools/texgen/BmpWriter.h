#pragma once
// Writes an Image as an uncompressed bottom-up Windows bitmap: 24 bits
// (blue, green, red) or 32 bits (blue, green, red, alpha). Every header field
// is written byte by byte in little-endian order.
#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace texgen {

std::vector<uint8_t> EncodeBmp(const Image& image, int bitsPerPixel);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace texgen
