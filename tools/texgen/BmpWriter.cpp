/*
 * Serialises an Image into bitmap bytes: a 14-byte file header, a 40-byte information header, then
 * the rows in stored order. Each float channel is clamped and rounded to one byte, and a companion
 * function writes the bytes to disk. The height field is positive, so readers take the first row
 * written as the bottom row.
 */
#include "BmpWriter.h"

#include <cmath>
#include <fstream>

namespace texgen {
namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Clamps first, so values outside 0 to 1 become 0 or 255. 0.5 gives 127.5, which lround makes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

std::vector<uint8_t> EncodeBmp(const Image& image, int bitsPerPixel) {
    const uint32_t bytesPerPixel = static_cast<uint32_t>(bitsPerPixel / 8);
    const uint32_t rowBytes = static_cast<uint32_t>(image.Width()) * bytesPerPixel;
    // Rounds each row up to a multiple of 4 bytes. Width 13 at 24 bits gives 39 bytes, padded to
    // 40.
    const uint32_t paddedRow = (rowBytes + 3u) & ~3u;
    const uint32_t pixelBytes = paddedRow * static_cast<uint32_t>(image.Height());
    const uint32_t headerBytes = 14 + 40;

    std::vector<uint8_t> out;
    out.reserve(headerBytes + pixelBytes);
    // file header
    out.push_back('B');
    out.push_back('M');
    // The file size field counts both headers plus the padded pixel bytes.
    PutU32(out, headerBytes + pixelBytes);
    PutU32(out, 0);
    // This offset tells readers where the pixel data starts, right after the 54 header bytes.
    PutU32(out, headerBytes);
    // information header
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(image.Width()));
    PutU32(out, static_cast<uint32_t>(image.Height()));
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(bitsPerPixel));
    PutU32(out, 0);  // no compression
    PutU32(out, pixelBytes);
    // 2835 pixels per metre.
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);

    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Colour& c = image.At(x, y);
            out.push_back(ToByte(c.b));
            out.push_back(ToByte(c.g));
            out.push_back(ToByte(c.r));
            if (bytesPerPixel == 4) out.push_back(ToByte(c.a));
        }
        // Zero bytes fill each row up to paddedRow.
        for (uint32_t pad = rowBytes; pad < paddedRow; ++pad) out.push_back(0);
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Returns false if the file could not be opened or the write failed.
    return static_cast<bool>(file);
}

}  // namespace texgen
