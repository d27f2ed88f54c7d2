// The log book: German entries in "VyFile.txt" in the current directory,
// written only while a user has started it, flushed line by line so that the
// book is complete even when the process dies.
#include "fileengine/vfile/VyLogBook.h"

#include <VyFileEngine/VyResult.h>

#include "fileengine/platform/VyPlatform.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Limit of a message and of a whole line, terminator not counted.
constexpr std::size_t kMaxLineLength = 1023;
const char kLogBookName[] = "VyFile.txt";

// Plain data only: the book must stay usable while other static objects are
// destroyed at library unload. Entries may come from several threads: the
// lock keeps each line whole and the state consistent; the flag lets a book
// that is off cost no lock.
struct LogBookState {
    std::atomic<bool> enabled;
    VyFileHandle file;
};
LogBookState g_logBook = {false, nullptr};
std::mutex g_logBookLock;

// Builds "hh:mm:ss \t\t message\n"; a message too long for the line is cut so
// that the line still ends with its line feed.
std::size_t FormatLine(char* line, const char* message) {
    const VyPlatform::CivilTime now = VyPlatform::LocalTime();
    int length = std::snprintf(line, kMaxLineLength + 1, "%.2d:%.2d:%.2d \t\t %s\n", static_cast<int>(now.hour),
                               static_cast<int>(now.minute), static_cast<int>(now.second), message);
    if (length < 0) return 0;
    if (static_cast<std::size_t>(length) > kMaxLineLength) {
        line[kMaxLineLength - 1] = '\n';
        line[kMaxLineLength] = '\0';
        return kMaxLineLength;
    }
    return static_cast<std::size_t>(length);
}

void WriteLine(const char* message) {
    char line[kMaxLineLength + 1];
    std::size_t length = FormatLine(line, message);
    if (!g_logBook.enabled || g_logBook.file == nullptr || length == 0) return;
    VyPlatform::WriteStream(g_logBook.file, line, length);
    VyPlatform::FlushStream(g_logBook.file);
}

// Called with the lock held.
void OpenLogBook() {
    g_logBook.file = VyPlatform::OpenStream(kLogBookName, VyPlatform::OpenMode::CreateTruncateNoLink, true);
    if (g_logBook.file == nullptr) return;  // the book stays closed; entries are dropped
    const VyPlatform::CivilTime today = VyPlatform::UtcTime();
    char message[64];
    std::snprintf(message, sizeof message, "Logbuch wird gestartet: %d.%d.%d", static_cast<int>(today.day),
                  static_cast<int>(today.month), static_cast<int>(today.year));
    WriteLine(message);
}

}  // namespace

VYFE_API void VyFE_WriteLogEntry(const char* format, ...) {
    if (!g_logBook.enabled.load(std::memory_order_relaxed)) return;
    char message[kMaxLineLength + 1];
    if (format == nullptr) {
        std::strcpy(message, "(Null)");
    } else {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    std::lock_guard<std::mutex> hold(g_logBookLock);
    WriteLine(message);
}

VYFE_API void VyFE_SetFileSystemLogUp(bool on) {
    std::lock_guard<std::mutex> hold(g_logBookLock);
    g_logBook.enabled = on;
    if (on && g_logBook.file == nullptr) OpenLogBook();
}

VYFE_API void _VyFE_Free(void* p) { std::free(p); }

void VyLogBookShutdown() {
    std::lock_guard<std::mutex> hold(g_logBookLock);
    if (g_logBook.file == nullptr) return;
    WriteLine("Logbuch wird geschlossen.");
    VyPlatform::CloseStream(g_logBook.file);
    g_logBook.file = nullptr;
}

bool VyLogBookIsOpen() {
    std::lock_guard<std::mutex> hold(g_logBookLock);
    return g_logBook.file != nullptr;
}

namespace {

// Library unload (process end or unloading the shared library): the book
// gets its closing entry. Registered from this file so every program that
// can log also gets the unload step, the static library's users included.
// Library load needs nothing: the book starts silent and closed.
const bool g_unloadStepRegistered = (VyPlatform::AtLibraryUnload(VyLogBookShutdown), true);

}  // namespace
