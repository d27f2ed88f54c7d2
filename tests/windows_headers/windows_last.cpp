// The library's umbrella header before <windows.h>; the program runs a
// delete through both translation units on an archive that is not open.
#include <VyFileEngine/VyFileEngine.h>

#include <windows.h>

#include <cstdio>

int DeleteFromArchiveWithWindowsFirst(VyArchive& archive);

int main() {
    VyArchive archive;
    const int first = DeleteFromArchiveWithWindowsFirst(archive);
    const int last = archive.DeleteFile("a\\b.txt");
    // no archive is open: both calls reach the library and fail alike
    if (first != last || first == VyResultOk) {
        std::printf("DeleteFile gave %d and %d\n", first, last);
        return 1;
    }
    return 0;
}
