#pragma once
// Blocks handed to callers are released with _VyFE_Free (std::free), so they
// come from malloc. A zero-length result still gets a real block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vyfe::codec {

inline uint8_t* AllocateOutputBlock(size_t size, size_t slack = 0) {
    return static_cast<uint8_t*>(std::malloc(size + slack > 0 ? size + slack : 1));
}

}  // namespace vyfe::codec
