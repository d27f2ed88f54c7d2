// Includes the whole public interface and calls into the library.
#include <VyFileEngine/VyFileEngine.h>

#include <cstdio>

int main() {
    _VyFE_Free(nullptr);
    std::puts("VyFileEngine linked");
    return 0;
}
