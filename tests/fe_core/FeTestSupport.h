#pragma once
// Helpers shared by the file engine tests: a fresh log book per test and
// small file fixtures in the scratch working directory.
#include <VyFileEngine/VyResult.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/vfile/VyLogBook.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fetest {

inline const char kLogBook[] = "VyFile.txt";

// Closes the log book and leaves logging off.
inline void StopLogBook() {
    VyFE_SetFileSystemLogUp(false);
    VyLogBookShutdown();
}

// Closes and removes the log book and leaves logging off.
inline void ResetLogBook() {
    StopLogBook();
    std::filesystem::remove(kLogBook);
}

// Resets and starts a new log book.
inline void StartLogBook() {
    ResetLogBook();
    VyFE_SetFileSystemLogUp(true);
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadLogBook() { return ReadWholeFile(kLogBook); }

inline void WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// The current directory as a library path (backslashes, leading separator).
inline std::string CurrentDirectoryAsLibraryPath() {
    std::string path = std::filesystem::current_path().string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace fetest
