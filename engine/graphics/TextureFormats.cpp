/*
 * Maps an image's component size code and layout code to the three OpenGL values an upload needs,
 * and computes how many bytes such an upload reads. The layout code's low byte picks the component
 * kind and its second byte the channel set. A zero in the tables marks a combination with no
 * format.
 */
#include "engine/graphics/TextureFormats.h"

namespace {

constexpr int32_t ChannelSets = 6;
constexpr int32_t ComponentKinds = 5;
constexpr int32_t SizeCodes = 4;

// [channel set][component kind][size code]
constexpr GLenum InternalFormats[ChannelSets][ComponentKinds][SizeCodes] = {
    {// R
     {GL_R8I, GL_R16I, 0, GL_R32I},
     {GL_R8_SNORM, GL_R16_SNORM, 0, 0},
     {GL_R8UI, GL_R16UI, 0, GL_R32UI},
     {GL_R8, GL_R16, 0, 0},
     {0, GL_R16F, 0, GL_R32F}},
    {// RG
     {GL_RG8I, GL_RG16I, 0, GL_RG32I},
     {GL_RG8_SNORM, GL_RG16_SNORM, 0, 0},
     {GL_RG8UI, GL_RG16UI, 0, GL_RG32UI},
     {GL_RG8, GL_RG16, 0, 0},
     {0, GL_RG16F, 0, GL_RG32F}},
    {// RGB
     {GL_RGB8I, GL_RGB16I, 0, GL_RGB32I},
     {GL_RGB8_SNORM, GL_RGB16_SNORM, 0, 0},
     {GL_RGB8UI, GL_RGB16UI, 0, GL_RGB32UI},
     {GL_RGB8, GL_RGB16, 0, 0},
     {0, GL_RGB16F, 0, GL_RGB32F}},
    {// RGBA
     {GL_RGBA8I, GL_RGBA16I, 0, GL_RGBA32I},
     {GL_RGBA8_SNORM, GL_RGBA16_SNORM, 0, 0},
     {GL_RGBA8UI, GL_RGBA16UI, 0, GL_RGBA32UI},
     {GL_RGBA8, GL_RGBA16, 0, 0},
     {0, GL_RGBA16F, 0, GL_RGBA32F}},
    {// depth
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32},
     {0, 0, 0, GL_DEPTH_COMPONENT32F}},
    {// depth and stencil
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {0, 0, GL_DEPTH24_STENCIL8, 0},
     {0, 0, 0, GL_DEPTH32F_STENCIL8}},
};

constexpr GLenum PlainPixelFormats[ChannelSets] = {GL_RED,          GL_RG, GL_RGB, GL_RGBA, GL_DEPTH_COMPONENT,
                                                   GL_DEPTH_STENCIL};
constexpr GLenum IntegerPixelFormats[ChannelSets] = {GL_RED_INTEGER,  GL_RG_INTEGER,      GL_RGB_INTEGER,
                                                     GL_RGBA_INTEGER, GL_DEPTH_COMPONENT, GL_DEPTH_STENCIL};

// [component kind][size code]
constexpr GLenum PixelTypes[ComponentKinds][SizeCodes] = {
    {GL_BYTE, GL_SHORT, 0, GL_INT},
    {GL_BYTE, GL_SHORT, 0, GL_INT},
    {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, 0, GL_UNSIGNED_INT},
    {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, 0, GL_UNSIGNED_INT},
    {0, GL_FLOAT, 0, GL_FLOAT},
};

constexpr int32_t SignedInteger = 0;
constexpr int32_t UnsignedInteger = 2;

}  // namespace

TextureFormat ChooseTextureFormat(int32_t componentSizeCode, int32_t layoutCode) {
    // Example: layoutCode 0x0303 with size code 0 picks channel set 3 (RGBA) and kind 3, giving
    // GL_RGBA8, GL_RGBA and GL_UNSIGNED_BYTE.
    const int32_t kind = layoutCode & 0xFF;
    const int32_t channelSet = (layoutCode >> 8) & 0xFF;
    TextureFormat format{0, 0, 0};
    // Both masked values are at least 0, so only their upper bounds need checking; an out-of-range
    // code yields all three values 0.
    if (kind >= ComponentKinds || channelSet >= ChannelSets || componentSizeCode < 0 || componentSizeCode >= SizeCodes)
        return format;
    // Integer kinds need the integer pixel formats; the depth rows keep their depth formats either
    // way.
    const bool integer = kind == SignedInteger || kind == UnsignedInteger;
    format.internalFormat = InternalFormats[channelSet][kind][componentSizeCode];
    format.pixelFormat = integer ? IntegerPixelFormats[channelSet] : PlainPixelFormats[channelSet];
    format.pixelType = PixelTypes[kind][componentSizeCode];
    return format;
}

namespace {

// Depth-stencil counts as two components; red, depth and unknown formats count as one.
int32_t ComponentsOf(GLenum pixelFormat) {
    switch (pixelFormat) {
        case GL_RG:
        case GL_RG_INTEGER:
        case GL_DEPTH_STENCIL:
            return 2;
        case GL_RGB:
        case GL_RGB_INTEGER:
            return 3;
        case GL_RGBA:
        case GL_RGBA_INTEGER:
            return 4;
        default:
            return 1;
    }
}

int32_t BytesOf(GLenum pixelType) {
    switch (pixelType) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE:
            return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
            return 2;
        case GL_INT:
        case GL_UNSIGNED_INT:
        case GL_FLOAT:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

uint64_t UploadByteCount(const TextureFormat& format, int32_t width, int32_t height) {
    // A non-positive size needs no bytes.
    if (width <= 0 || height <= 0) return 0;
    // Example: a 3x2 GL_RGB image of GL_UNSIGNED_BYTE needs 3*2*3*1 = 18 bytes; an unknown pixel
    // type counts 0 bytes per component, so the count is 0.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
           static_cast<uint64_t>(ComponentsOf(format.pixelFormat) * BytesOf(format.pixelType));
}
