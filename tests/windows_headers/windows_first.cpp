// <windows.h> before the library's umbrella header.
#include <windows.h>

#include <VyFileEngine/VyFileEngine.h>

int DeleteFromArchiveWithWindowsFirst(VyArchive& archive) { return archive.DeleteFile("a\\b.txt"); }
