#pragma once
// The engine's raw texture file ("vyt"): a 28-byte little-endian header
// ("VTex", layout code, width, height, depth, no-data flag, level count,
// component size code) followed by the levels, level 0 first. Each level is
// packed texels followed by padding that rounds one row of it up to 4 bytes.
#include "engine/graphics/ImageSource.h"
#include "engine/graphics/TextureImage.h"

bool ReadRawTexture(ImageSource& source, TextureImage& image, const ImageDiagnostics& diagnostics);
