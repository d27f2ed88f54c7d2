/*
 * Converts between RgbaImage and PNG bytes through libpng, reads and writes whole files, and
 * decodes bitmap files with the engine's bitmap reader. EncodePng packs the RGBA rows into RGB or
 * RGBA rows, in stored or reversed order, and WriteRows streams them into a byte vector. DecodePng
 * feeds a byte vector to libpng through a ReadCursor: ReadHeader picks transforms that turn every
 * accepted image into 8-bit RGBA, and ReadRows fills the image. Each libpng step that can fail
 * sits in its own setjmp function, so an error jumps back there and becomes a false result.
 */
#include "tools/treegen/PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "engine/graphics/BitmapReader.h"
#include "engine/graphics/ImageSource.h"
#include "engine/graphics/TextureImage.h"

namespace {

// Write callback: libpng hands each piece of encoded output here, and it is appended to the vector
// given to png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// Read position within a byte vector, handed to libpng as its io pointer.
struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    std::size_t position;
};

// Read callback: copies the next length bytes and advances the cursor. When fewer bytes remain,
// png_error jumps back to the setjmp in ReadHeader or ReadRows, so the result is false instead of
// a read past the end. Because position never exceeds size, the subtraction cannot wrap.
void ReadFromVector(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (cursor->bytes->size() - cursor->position < length) png_error(png, "truncated PNG");
    std::memcpy(data, cursor->bytes->data() + cursor->position, length);
    cursor->position += length;
}

// libpng reports errors with longjmp: the functions that call it hold no
// C++ objects, only the buffers their callers own.
bool WriteRows(png_structp png, png_infop info, const uint8_t* packed, int width, int height, int channels,
               std::vector<uint8_t>* out) {
    // setjmp returns nonzero when libpng later reports an error and longjmps back here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendToVector, NoFlush);
    // Textures are written on every export: fast compression keeps the export
    // cheaper than growing the tree, at a few per cent more bytes.
    png_set_compression_level(png, Z_BEST_SPEED);
    // Every row uses only the Sub filter, at 8 bits per channel, and rows go out in the order
    // given.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each row is width * channels bytes into packed, for example 3 bytes per pixel for RGB.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(packed + static_cast<std::size_t>(y) * width * channels));
    png_write_end(png, nullptr);
    return true;
}

bool ReadHeader(png_structp png, png_infop info, ReadCursor* cursor, png_uint_32* width, png_uint_32* height,
                bool* hasAlpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, cursor, ReadFromVector);
    png_read_info(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    // These transforms take effect at png_read_update_info and make every accepted image 8-bit
    // RGBA: 16-bit samples are cut to 8, palette and grey images become RGB, and tRNS transparency
    // becomes an alpha channel.
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    *hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // hasAlpha was set from the header before this transform, so only a real alpha channel or a
    // tRNS chunk counts. The 0xff filler added next, for images still without alpha, does not
    // count.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    // Sides above 65536 are refused, which keeps the int casts in DecodePng exact and bounds the
    // pixel buffer it allocates.
    return *width > 0 && *height > 0 && *width <= 65536 && *height <= 65536;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Reads into the row pointers DecodePng set up, then reads the rest of the file.
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool EncodePng(const RgbaImage& image, PngRowOrder order, std::vector<uint8_t>& out) {
    out.clear();
    // The pixel buffer must hold exactly four bytes per pixel; a 2x3 image needs 24 bytes, and
    // otherwise nothing is encoded.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return false;
    const int channels = image.hasAlpha ? 4 : 3;
    std::vector<uint8_t> packed(static_cast<std::size_t>(image.width) * image.height * channels);
    for (int y = 0; y < image.height; ++y) {
        // Flipped reverses the rows: with height 3, output row 0 takes source row 2.
        const int source = order == PngRowOrder::AsStored ? y : image.height - 1 - y;
        const uint8_t* in = image.pixels.data() + static_cast<std::size_t>(source) * image.width * 4;
        uint8_t* row = packed.data() + static_cast<std::size_t>(y) * image.width * channels;
        // Without alpha, only the first three bytes of each pixel are kept.
        if (channels == 4)
            std::memcpy(row, in, static_cast<std::size_t>(image.width) * 4);
        else
            for (int x = 0; x < image.width; ++x) std::memcpy(row + 3 * x, in + 4 * x, 3);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // If either libpng struct cannot be created, nothing is written and the result is false.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written =
        info != nullptr && WriteRows(png, info, packed.data(), image.width, image.height, channels, &out);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // A failed write can leave partial bytes in out; clearing them keeps out empty on every
    // failure.
    if (!written) out.clear();
    return written;
}

bool DecodePng(const std::vector<uint8_t>& bytes, RgbaImage& image) {
    // Input shorter than the 8-byte PNG signature, or not starting with it, is refused before
    // libpng is set up.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    ReadCursor cursor{&bytes, 0};
    png_uint_32 width = 0, height = 0;
    bool hasAlpha = false;
    bool ok = info != nullptr && ReadHeader(png, info, &cursor, &width, &height, &hasAlpha);
    if (ok) {
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        image.hasAlpha = hasAlpha;
        // Rows are laid out top row first at four bytes per pixel, and libpng writes straight into
        // them through the row pointers.
        image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * width * 4;
        // When ReadRows fails, the image keeps its new size and may hold only some of the pixels;
        // only the result tells.
        ok = ReadRows(png, rows.data());
    }
    // The libpng structs are destroyed on every path.
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return ok;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // An empty vector gives an empty file without calling fwrite.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose can fail while flushing buffered data, so its result counts as well.
    return std::fclose(file) == 0 && written;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    uint8_t buffer[65536];
    // Reads in 64 KiB chunks until fread returns 0; ferror then tells a read error apart from the
    // end of the file.
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// Size of the bitmap file header that starts with "BM"; the reader is given only the bytes after
// it.
constexpr std::size_t kBitmapFileHeaderSize = 14;

bool DecodeBitmap(const uint8_t* bytes, std::size_t size, RgbaImage& image) {
    if (size < kBitmapFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
    MemoryImageSource source(bytes + kBitmapFileHeaderSize, size - kBitmapFileHeaderSize);
    TextureImage decoded;
    if (!ReadBitmap(source, decoded, ImageDiagnostics{})) return false;
    // Any layout other than LayoutRGBA is read as 3 bytes per pixel.
    const bool rgba = decoded.layoutCode == TextureImage::LayoutRGBA;
    const std::size_t pixelCount = static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
    const std::size_t pixelBytes = rgba ? 4 : 3;
    // A decoded level smaller than width * height * bytes per pixel is refused, so the copy below
    // stays inside it.
    if (decoded.levelBytes[0] < pixelCount * pixelBytes) return false;
    image.width = decoded.width;
    image.height = decoded.height;
    image.hasAlpha = rgba;
    // The buffer is pre-filled with 255, so 3-byte pixels copied below keep an opaque alpha.
    image.pixels.assign(pixelCount * 4, 255);
    const uint8_t* in = decoded.levelData[0].get();
    for (std::size_t i = 0; i < pixelCount; ++i)
        std::memcpy(image.pixels.data() + 4 * i, in + pixelBytes * i, pixelBytes);
    return true;
}
