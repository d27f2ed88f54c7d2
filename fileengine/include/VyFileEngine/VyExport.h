#pragma once
// One macro marks everything the shared library exports; all other symbols
// stay hidden. The static twin used by tests exports nothing special.
#if defined(VYFE_STATIC_BUILD)
#define VYFE_API
#elif defined(_WIN32)
#if defined(VYFE_BUILDING_LIBRARY)
#define VYFE_API __declspec(dllexport)
#else
#define VYFE_API __declspec(dllimport)
#endif
#else
#define VYFE_API __attribute__((visibility("default")))
#endif
