#pragma once
// Truevision TGA, image types 2 (uncompressed true-colour) and 10 (run-length
// encoded true-colour). The pixel data follows the 18-byte header directly;
// rows keep the file's order.
#include "engine/graphics/ImageSource.h"
#include "engine/graphics/TextureImage.h"

#include <cstdint>

bool LoadTGA(ImageSource& source, TextureImage& image, const ImageDiagnostics& diagnostics);

// Decodes run-length packets into `totalBytes` bytes of pixels of
// `pixelBytes` bytes each. A packet never runs past the end of the image; a
// missing packet header ends the decoding (the rest stays undefined).
void LoadRleTga(uint8_t* pixels, uint64_t totalBytes, uint32_t pixelBytes, ImageSource& source,
                const ImageDiagnostics& diagnostics);
