/*
 * Reads environment variables through the C library's getenv.
 */
#include "engine/platform/Environment.h"

#include <cstdlib>

namespace VyE::Platform {

const char* GetEnvironmentValue(const char* name) { return std::getenv(name); }

}  // namespace VyE::Platform
