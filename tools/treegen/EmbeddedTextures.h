#pragma once
// The demo's eight bark and leaf bitmaps, built into arbolith-treegen from
// assets/textures (see EmbedTextures.cmake).

struct EmbeddedFile {
    const char* name;  // file name without extension, for example "BarkOak"
    const unsigned char* bytes;
    unsigned size;
};

extern const EmbeddedFile kEmbeddedTextures[];
extern const unsigned kEmbeddedTextureCount;
