#pragma once
// Image files made at test time by ImageMagick's convert from a known 5 x 3
// pixel pattern, so that the readers are checked against files written by a
// tool of its own. The middle row is one colour throughout, which gives the
// run-length files a run packet.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ImageFixtures {

constexpr int Width = 5;
constexpr int Height = 3;
inline const char* const ConvertPath = "/usr/bin/convert";

struct Rgba {
    uint8_t r, g, b, a;
};

// Image row y counts from the top, as ImageMagick enumerates pixels.
inline Rgba Pixel(int x, int y) {
    if (y == 1) return {12, 34, 56, 77};
    return {static_cast<uint8_t>(x * 50 + 5), static_cast<uint8_t>(y * 100 + 7), static_cast<uint8_t>(250 - x * 30),
            static_cast<uint8_t>(60 + x * 40)};
}

struct Kind {
    const char* name;
    const char* extension;
    const char* convertArguments;  // between the input and the output file
    const char* outputPrefix;      // format prefix of the output file name
    int channels;
    bool bottomRowFirst;  // the file stores the image's bottom row first
};

// 24- and 32-bit bitmaps with the 40-byte information header; uncompressed
// and run-length TGA of 24 and 32 bits, stored top row first.
inline const Kind Kinds[] = {
    {"bmp24", "bmp", "-alpha off -type TrueColor", "BMP3:", 3, true},
    {"bmp32", "bmp", "-define bmp3:alpha=true", "BMP3:", 4, true},
    {"tga24", "tga", "-alpha off -orient TopLeft -compress None", "", 3, false},
    {"tga32", "tga", "-orient TopLeft -compress None", "", 4, false},
    {"rle24", "tga", "-alpha off -orient TopLeft -compress RLE", "", 3, false},
    {"rle32", "tga", "-orient TopLeft -compress RLE", "", 4, false},
};

inline bool ConvertAvailable() { return std::ifstream(ConvertPath).good(); }

inline void WritePixelEnumeration(const std::string& path) {
    std::ofstream out(path);
    out << "# ImageMagick pixel enumeration: " << Width << "," << Height << ",255,srgba\n";
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const Rgba p = Pixel(x, y);
            out << x << "," << y << ": (" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")\n";
        }
}

// Makes the file for one kind in the working directory; returns its name, or
// an empty string when convert failed.
inline std::string Make(const Kind& kind) {
    const std::string input = std::string(kind.name) + ".txt";
    const std::string output = std::string(kind.name) + "." + kind.extension;
    WritePixelEnumeration(input);
    const std::string command = std::string(ConvertPath) + " " + input + " " + kind.convertArguments + " " +
                                kind.outputPrefix + output + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    return output;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The texels a reader must produce: rows in file order, packed, RGB or RGBA.
inline std::vector<uint8_t> ExpectedTexels(const Kind& kind) {
    std::vector<uint8_t> texels;
    for (int row = 0; row < Height; ++row) {
        const int y = kind.bottomRowFirst ? Height - 1 - row : row;
        for (int x = 0; x < Width; ++x) {
            const Rgba p = Pixel(x, y);
            texels.insert(texels.end(), {p.r, p.g, p.b});
            if (kind.channels == 4) texels.push_back(p.a);
        }
    }
    return texels;
}

}  // namespace ImageFixtures
