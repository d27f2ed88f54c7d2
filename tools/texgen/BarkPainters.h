#pragma once
// Tileable bark textures. The horizontal axis runs around a branch and the
// vertical axis along it, so furrows are vertical and lenticels horizontal.
#include "Image.h"

namespace texgen {

Image PaintOakBark(int size);     // dark, deeply furrowed
Image PaintBirchBark(int size);   // white with dark horizontal lenticels
Image PaintBeechBark(int size);   // smooth, grey, faintly mottled
Image PaintSpruceBark(int size);  // reddish brown, flaking plates

}  // namespace texgen
