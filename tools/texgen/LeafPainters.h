#pragma once
// Leaf cut-out textures. The leaf quads of the tree mesh map u from the stem
// (u = 1) to the tip (u = 0) along the leaf and v across it, so each leaf
// lies along the image's horizontal axis with its stem at the right edge.
// Alpha is above one half inside the outline and zero outside; the colour
// outside is the leaf's own so that filtering does not darken the rim.
#include "Image.h"

namespace texgen {

Image PaintOakLeaf(int size);     // lobed
Image PaintBirchLeaf(int size);   // small, serrated
Image PaintBeechLeaf(int size);   // oval, slightly wavy
Image PaintSpruceLeaf(int size);  // a twig with a spray of needles

}  // namespace texgen
