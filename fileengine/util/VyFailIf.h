#pragma once
// One-line error exits: the log book entry and the value given back, in
// that order, in one statement.
//
//     VYFE_FAIL_IF(pIn == nullptr, VyResultError, "FEHLER: ...");
//     VYFE_FAIL_IF(count < 1, VyResultError, vyfe::msg::kBadWriteSize, count);
//
// The entry takes a format and its arguments as VyFE_WriteLogEntry does;
// they are evaluated only when the condition holds.
#include <VyFileEngine/VyResult.h>

#define VYFE_FAIL(value, ...)            \
    do {                                 \
        VyFE_WriteLogEntry(__VA_ARGS__); \
        return value;                    \
    } while (0)

#define VYFE_FAIL_IF(condition, value, ...)           \
    do {                                              \
        if (condition) VYFE_FAIL(value, __VA_ARGS__); \
    } while (0)
