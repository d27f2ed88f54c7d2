#include "tree/Strip.h"

namespace {

void AddTriangle(IndexSink& indices, uint32_t i0, uint32_t i1, uint32_t i2) {
    indices.Add(i0);
    indices.Add(i1);
    indices.Add(i2);
}

}  // namespace

int32_t Strip(IndexSink& indices, int32_t a, int32_t b, uint32_t S, uint32_t E) {
    // Walks the start ring; acc counts end-ring progress in steps of
    // (b - 1) / (a - 1), and whenever it passes a whole end-ring step a
    // second triangle advances the end ring.
    int32_t added = 0;
    int32_t acc = 0;
    uint32_t j = 0;
    for (int32_t i = 0; i <= a - 2; ++i) {
        const uint32_t si = S + static_cast<uint32_t>(i);
        AddTriangle(indices, si, si + 1, E + j);
        added += 3;
        acc += b - 1;
        if (acc >= a - 1 && b != 1) {
            if (j >= static_cast<uint32_t>(b - 1)) j = 0;
            AddTriangle(indices, E + j, si + 1, E + j + 1);
            added += 3;
            ++j;
            acc -= a - 1;
        }
    }
    return added;
}
