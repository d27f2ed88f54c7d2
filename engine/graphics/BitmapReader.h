#pragma once
// Windows bitmaps of 24 and 32 bits per pixel. Only the information header's
// width, height and bit count are used; the pixels follow it directly.
#include "engine/graphics/ImageSource.h"
#include "engine/graphics/TextureImage.h"

// Reads what follows the 14-byte file header. Rows keep the file's order
// (a bottom-up bitmap's bottom row becomes row 0); blue and red are swapped.
bool ReadBitmap(ImageSource& source, TextureImage& image, const ImageDiagnostics& diagnostics);
