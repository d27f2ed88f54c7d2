#pragma once
// How members are placed in a uniform block: rows are 16 bytes wide and a
// member that does not fit into the rest of the current row starts on the
// next one. Together with the member tables this gives the std140 offsets of
// the uniform header (except for mTextureTransform and Material, for which
// the blocks reserve 24 and 12 bytes). Needs no GL context.
#include <cstdint>
#include <span>

// Start offset of a member of `size` bytes added to a block with `used` bytes.
int32_t PlaceUniformMember(int32_t used, int32_t size);

// Byte sizes of the members of the three blocks, in declaration order.
std::span<const int32_t> LighteningMemberSizes();
std::span<const int32_t> TransformationMemberSizes();
std::span<const int32_t> ObjectMemberSizes();

// Block indices (also their binding points) and byte offsets of the members
// that writers fill.
namespace UniformOffsets {
constexpr int32_t LighteningBlock = 0;
constexpr int32_t TransformationBlock = 1;
constexpr int32_t ObjectBlock = 2;

constexpr int32_t NumLights = 0;
constexpr int32_t Lights = 16;
constexpr int32_t LightStride = 96;

constexpr int32_t View = 0;
constexpr int32_t Projection = 64;
constexpr int32_t ViewProjection = 128;
constexpr int32_t InverseViewProjection = 192;
constexpr int32_t CameraPos = 256;
constexpr int32_t CameraDir = 272;
constexpr int32_t NearClipPlane = 284;
constexpr int32_t CameraUp = 288;
constexpr int32_t FarClipPlane = 300;

constexpr int32_t World = 0;
constexpr int32_t WorldView = 64;
constexpr int32_t WorldViewProjection = 128;
constexpr int32_t InvTransWorldView = 192;
constexpr int32_t TextureTransform = 256;
constexpr int32_t Material = 288;
}  // namespace UniformOffsets
