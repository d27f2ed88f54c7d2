#pragma once

#include <cstdint>

// Life of a tree: Created -> Generating -> Generated; nothing goes back.
enum class TreeState : std::int32_t {
    Created = 1,
    Generated = 2,
    Generating = 3,
};
