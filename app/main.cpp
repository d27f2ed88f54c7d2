// Placeholder entry; the application frame replaces it.
#include <VyFileEngine/VyFileEngine.h>
int main() {
    VyFE_WriteLogEntry("INFO: start");
    return 0;
}
