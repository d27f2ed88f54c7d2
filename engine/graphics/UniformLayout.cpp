/*
 * Computes the 16-byte-row placement of uniform block members and holds the member size tables
 * that, fed through that rule in order, reproduce the UniformOffsets values.
 */
#include "engine/graphics/UniformLayout.h"

#include <array>

// E.g. used 268, size 12: only 4 bytes are free, so the member moves to 272; at a row start
// (rowFree 16) a larger member stays put.
int32_t PlaceUniformMember(int32_t used, int32_t size) {
    const int32_t rowFree = 16 - used % 16;
    if (rowFree < size && rowFree != 16) return used + rowFree;
    return used;
}

namespace {

constexpr std::array<int32_t, 65> MakeLighteningSizes() {
    std::array<int32_t, 65> sizes{};
    sizes[0] = 4;                                             // iNumLights
    for (size_t i = 1; i < sizes.size(); ++i) sizes[i] = 96;  // L[0..63]
    return sizes;
}

constexpr std::array<int32_t, 65> LighteningSizes = MakeLighteningSizes();
constexpr std::array<int32_t, 9> TransformationSizes = {64, 64, 64, 64, 12, 12, 4, 12, 4};
constexpr std::array<int32_t, 6> ObjectSizes = {64, 64, 64, 64, 24, 12};

}  // namespace

std::span<const int32_t> LighteningMemberSizes() { return LighteningSizes; }
std::span<const int32_t> TransformationMemberSizes() { return TransformationSizes; }
std::span<const int32_t> ObjectMemberSizes() { return ObjectSizes; }
