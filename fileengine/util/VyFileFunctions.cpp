// File and directory helpers: sizes, directory existence and creation,
// writing a whole file. Whether a file exists is answered beside the archive
// objects (vfile/VyFileArchive.cpp): the name may lead into an archive.
#include <VyFileEngine/VyFileUtils.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Working buffer of the directory functions, terminator included.
constexpr std::size_t kDirBufferSize = 248;

// Used for too-long paths both by VyFE_DirExists and by CreateDirectory below; both entries carry
// the VyDirExists tag.
void LogPathTooLong(const char* path) {
    VyFE_WriteLogEntry(
        "FEHLER: Der angegebene Pfad '%s' ist zu lang und konnte nicht erstellt werden.\t\t\tVyFileUtils.VyDirExists",
        path);
}

// Resolves a directory path: absolute paths as given, others against the
// executable's directory. False when the result does not fit the buffer.
bool ResolveDirectory(const char* path, char* resolved) {
    // The path is built in a std::string first, so that a single length check at the end covers
    // both branches before anything is copied into the caller's buffer.
    std::string full;
    if (VyPlatform::IsAbsolutePath(path)) {
        full = path;
    } else {
        std::string executable = VyPlatform::ExecutablePath();
        // The executable path must fit the working buffer, terminator included, before it is
        // copied.
        if (executable.empty() || executable.size() >= kDirBufferSize) return false;
        char directory[kDirBufferSize];
        std::memcpy(directory, executable.c_str(), executable.size() + 1);
        if (VyFE_RemoveName(directory) == nullptr) return false;
        // A leading backslash on the relative path is dropped before joining, so \data and data
        // resolve to the same place.
        full = std::string(directory) + (path[0] == '\\' ? path + 1 : path);
    }
    // Results of 248 characters or more fail: at most 247 characters plus the terminator fit.
    if (full.size() >= kDirBufferSize) return false;
    std::memcpy(resolved, full.c_str(), full.size() + 1);
    return true;
}

bool CreateDirectory(const char* path, const char* resolved) {
    switch (VyPlatform::CreateDirectoryTree(resolved)) {
        // BadPathName, NameTooLong and PathNotFound each log their own text and give false.
        case VyPlatform::CreateDirectoryResult::BadPathName:
            VYFE_FAIL(false,
                      "FEHLER: Der angegebene Pfad muss absolut sein. '%s' ist relativ und konnte nicht erstellt "
                      "werden.\t\t\tVyFileUtils.VyDirExists",
                      path);
        case VyPlatform::CreateDirectoryResult::NameTooLong:
            LogPathTooLong(path);
            return false;
        case VyPlatform::CreateDirectoryResult::PathNotFound:
            VYFE_FAIL(false,
                      "FEHLER: Der angegebene Pfad '%s' ist falsch und konnte nicht erstellt "
                      "werden.\t\t\tVyFileUtils.VyDirExists",
                      path);
        default:
            // Success or "already there": only a directory counts.
            return VyPlatform::IsDirectory(resolved);
    }
}

}  // namespace

VYFE_API unsigned VyFE_GetFileSize(char* path) {
    std::uint64_t length = 0;
    // Gives 0 both on failure and for an empty file; a length of 4 GiB or more keeps only its low
    // 32 bits through the cast.
    if (!VyPlatform::FileLength(path, &length)) return 0;
    return static_cast<unsigned>(length);
}

VYFE_API unsigned VyFE_GetFileSize(VyFileHandle file) {
    if (file == nullptr) return 0;
    // The position is saved and restored, so the caller's place in the stream is unchanged; the
    // size is the offset of the end.
    const std::uint64_t position = VyPlatform::TellStream(file);
    VyPlatform::SeekStreamToEnd(file);
    const std::uint64_t size = VyPlatform::TellStream(file);
    VyPlatform::SeekStream(file, position);
    return static_cast<unsigned>(size);
}

VYFE_API bool VyFE_DirExists(char* path, bool create) {
    if (path == nullptr || *path == '\0') return false;
    char resolved[kDirBufferSize];
    if (!ResolveDirectory(path, resolved)) {
        // A path that is too long is logged only when creation was asked for; a plain check fails
        // quietly.
        if (create) LogPathTooLong(path);
        return false;
    }
    // An existing directory gives true without creating anything, even when create is set.
    if (VyPlatform::IsDirectory(resolved)) return true;
    if (!create) return false;
    return CreateDirectory(path, resolved);
}

VYFE_API VyResult VyFE_WriteFile(char* path, void* pData, int size) {
    VYFE_FAIL_IF(path == nullptr, VyResultError,
                 "FEHLER: Es wurde kein Name für die Zieldatei angegeben.\t\t\tVyFile.VyWriteFile");
    VYFE_FAIL_IF(pData == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pData' zeigt auf Null.\t\t\tVyFile.VyWriteFile");
    // A size of zero or less is rejected, so an empty file cannot be written this way.
    VYFE_FAIL_IF(size <= 0, VyResultError,
                 "FEHLER: Die Anzahl zu schreibender Bytes '%i' ist ungültig.\t\t\tVyFile.VyWriteFile", size);
    VyFileHandle file = VyPlatform::OpenStream(path, VyPlatform::OpenMode::CreateTruncate);
    VYFE_FAIL_IF(file == nullptr, VyResultError,
                 "FEHLER: Die Datei '%s' kann nicht geöffnet werden.\t\t\tVyFile.VyWriteFile", path);
    const std::size_t written = VyPlatform::WriteStream(file, pData, static_cast<std::size_t>(size));
    // The stream is closed even after a short write, and both results are checked together, so a
    // failed close also reports an error.
    const bool closed = VyPlatform::CloseStream(file);
    VYFE_FAIL_IF(written != static_cast<std::size_t>(size) || !closed, VyResultError,
                 "FEHLER: Das schreiben der Daten schlug Fehl.\t\t\tVyFile.VyWriteFile");
    return VyResultOk;
}
