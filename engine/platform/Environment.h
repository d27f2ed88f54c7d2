#pragma once

namespace VyE::Platform {

// Value of an environment variable, or null when it is not set.
const char* GetEnvironmentValue(const char* name);

}  // namespace VyE::Platform
