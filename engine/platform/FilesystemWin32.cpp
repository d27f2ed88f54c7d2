/*
 * Windows versions of the folder functions. Each UTF-8 path is widened to UTF-16 before a wide
 * system call, and the program's own module path is narrowed back to UTF-8 before its folder is
 * cut out.
 */
#include "engine/platform/Filesystem.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Paths are UTF-8 in the program and UTF-16 for the system.
namespace VyE::Platform {
namespace {

std::wstring Widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The first call gets no buffer and only measures the UTF-16 length; the second fills a string
    // of exactly that size.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    // A failed conversion gives size 0 and so an empty string instead of a negative length.
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

}  // namespace

bool IsDirectory(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ExecutableDirectory() {
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    // A length that reaches the buffer size means the path was cut short, so the folder is
    // reported as unknown.
    if (length == 0 || length >= 32768) return std::string();
    const std::string program = Narrow(path, static_cast<int>(length));
    // Either separator counts; "C:\demo\run.exe" splits at index 7 and yields "C:\demo".
    const std::size_t separator = program.find_last_of("\\/");
    if (separator == std::string::npos) return std::string();
    // keep the separator of a drive's root ("C:\")
    return separator == 2 && program[1] == ':' ? program.substr(0, 3) : program.substr(0, separator);
}

bool ChangeWorkingDirectory(const std::string& path) { return SetCurrentDirectoryW(Widen(path).c_str()) != 0; }

}  // namespace VyE::Platform
