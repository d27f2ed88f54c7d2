#pragma once
// Picks the image reader by the file name's extension, compared exactly:
// "bmp" (after checking the "BM" signature of the 14-byte file header),
// "vyt" or "tga". Any other extension decodes nothing.
#include "engine/graphics/ImageSource.h"
#include "engine/graphics/TextureImage.h"

bool DecodeTextureFile(const char* extension, ImageSource& source, TextureImage& image,
                       const ImageDiagnostics& diagnostics);
