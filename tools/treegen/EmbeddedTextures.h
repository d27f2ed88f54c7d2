#pragma once
// The demo's eight bark and leaf bitmaps, built into arbolith-treegen from
// assets/textures, each with its PNG encoding (row 0 on top) made when the
// tool was built (see EmbedTextures.cpp).

struct EmbeddedTexture {
    const char* name;  // file name without extension, for example "BarkOak"
    const unsigned char* bitmap;
    unsigned bitmapSize;
    const unsigned char* png;
    unsigned pngSize;
};

extern const EmbeddedTexture kEmbeddedTextures[];
extern const unsigned kEmbeddedTextureCount;
