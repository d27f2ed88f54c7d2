#pragma once
// Joins a start ring of a vertices (first index S) to an end ring of b
// vertices (first index E) with triangles and returns the number of indices
// it added (3 per triangle, counted even if the sink dropped some). For
// b <= a that is (a - 1) + (b - 1) triangles, or a - 1 for an apex (b = 1).
#include <cstdint>

#include "tree/MeshSink.h"

int32_t Strip(IndexSink& indices, int32_t a, int32_t b, uint32_t S, uint32_t E);
