#pragma once

namespace VyE::Platform {

// Suspends the calling thread for at least the given number of
// milliseconds; a non-positive count returns at once.
void SleepMilliseconds(int milliseconds);

}  // namespace VyE::Platform
