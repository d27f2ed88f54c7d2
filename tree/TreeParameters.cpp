/*
 * Caps a requested twist angle at 2 pi before storing it.
 */
#include "tree/TreeParameters.h"

#include "engine/core/ScalarMath.h"

void TreeParameters::SetTwistAngle(float angle) { twistAngle = angle < kTwoPi ? angle : kTwoPi; }
