#pragma once
// The library's only door to the operating system. Everything else in the
// library calls these functions; only the platform sources include system
// headers. Paths passed in are library paths (backslash separators, a leading
// separator for an absolute path); they are mapped to the system's form here.
#include <VyFileEngine/VyMessageBox.h>
#include <VyFileEngine/VyPlatformTypes.h>
#include <cstddef>
#include <cstdint>
#include <string>

namespace VyPlatform {

// ---- File streams --------------------------------------------------------
enum class OpenMode {
    Read,                  // existing file, reading, no translation
    CreateTruncate,        // create or truncate, writing
    CreateTruncateNoLink,  // the same, but refuses a symbolic link at the name
    ReadWrite,             // existing file, reading and writing
    CreateReadWrite,       // create or truncate, reading and writing
    TemporaryReadWrite     // create or truncate, reading and writing; the name is
                           // removed at once, so the file disappears when closed
};

// Opens a stream; null on failure. With exclusive, an advisory lock is taken
// that every other exclusive opener (this process included) sees; the open
// fails when another holds it. Exclusive CreateTruncate truncates only after
// the lock is held. Streams never translate line ends.
VyFileHandle OpenStream(const char* path, OpenMode mode, bool exclusive = false);
// Closes the stream (and releases its lock). Returns false on a write error.
bool CloseStream(VyFileHandle stream);
// Reads up to count bytes at the current position; returns the bytes read.
std::size_t ReadStream(VyFileHandle stream, void* out, std::size_t count);
// Writes count bytes at the current position; returns the bytes written.
std::size_t WriteStream(VyFileHandle stream, const void* in, std::size_t count);
// Moves to an absolute position.
bool SeekStream(VyFileHandle stream, std::uint64_t position);
bool SeekStreamToEnd(VyFileHandle stream);
std::uint64_t TellStream(VyFileHandle stream);
// Reads or writes count bytes at an absolute position without moving the
// stream's own position; returns the bytes transferred. Buffered bytes of the
// stream are handed to the system first. For files used only through these
// two, each call is one system call and no position has to be restored.
std::size_t ReadStreamAt(VyFileHandle stream, std::uint64_t position, void* out, std::size_t count);
std::size_t WriteStreamAt(VyFileHandle stream, std::uint64_t position, const void* in, std::size_t count);
// Hands buffered bytes to the system.
bool FlushStream(VyFileHandle stream);
// Flushes and makes the content durable (fsync).
bool SyncStream(VyFileHandle stream);
// Cuts or extends the file to size bytes.
bool TruncateStream(VyFileHandle stream, std::uint64_t size);

// ---- Replacing files that other processes use ---------------------------
// What a name or an open stream refers to: a replaced file has a new
// identity even when its size is the same.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    bool SameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};
bool IdentifyStream(VyFileHandle stream, FileIdentity* identity);
// Follows symbolic links.
bool IdentifyPath(const char* path, FileIdentity* identity);
// The path with every symbolic link resolved (absolute); for a name that does
// not exist yet its directory is resolved. The path itself when neither can be.
std::string ResolveLinks(const char* path);

enum class LockResult { Held, Busy, Failed };
// Takes the exclusive advisory writer lock of the file without waiting. It is
// held until the stream is closed (or the process ends) and conflicts with
// every other stream that tries, in this process too.
LockResult TryLockStream(VyFileHandle stream);

// Creates "<beside><suffix>.<unique>" exclusively (never an existing name,
// never through a symbolic link) for reading and writing with the given
// permission bits (the umask applies). Null on failure; *created gets the name.
VyFileHandle CreateUniqueFile(const char* beside, const char* suffix, unsigned mode, std::string* created);
// Gives `to` the permission bits of `from`, and its owner and group where the
// process may. False when the permission bits could not be set.
bool CopyAccess(VyFileHandle from, VyFileHandle to);
// Gives the file `from` the name `to` unless `to` exists (then *existed is
// set); `from` is removed on success.
bool LinkWithoutReplacing(const char* from, const char* to, bool* existed);

void SleepMilliseconds(unsigned milliseconds);
std::uint64_t MonotonicMilliseconds();

// ---- Files and directories -----------------------------------------------
// Exists in any form (directories included).
bool PathExists(const char* path);
bool IsDirectory(const char* path);
// A file that can be opened for reading and is not a directory.
bool IsReadableFile(const char* path);
// Length of a regular file; false when it cannot be opened or is a directory.
bool FileLength(const char* path, std::uint64_t* length);
bool DeleteFile(const char* path);
// Renames, atomically replacing an existing target.
bool RenameFile(const char* from, const char* to);
// Makes the entries of a directory (creations, renames) durable. An empty
// path means the current directory.
bool SyncDirectory(const char* path);
// Makes a file's directory entry durable: syncs the directory containing it.
bool SyncParentDirectory(const char* path);

// Full path of the running executable as a library path; empty on failure.
std::string ExecutablePath();
// The process's current directory as a library path; empty on failure.
std::string CurrentDirectory();
// True when the library treats the path as absolute (leading separator or a
// drive colon).
bool IsAbsolutePath(const char* path);

enum class CreateDirectoryResult {
    Created,
    AlreadyExists,  // the path exists (as a directory or otherwise)
    BadPathName,    // relative path
    NameTooLong,
    PathNotFound,  // a parent cannot be made (e.g. a file is in the way)
    OtherError,    // e.g. permission denied
};
// Creates a directory with every missing parent; needs an absolute path.
CreateDirectoryResult CreateDirectoryTree(const char* path);

// Error code of the last failed system call (errno).
int LastErrorCode();

// ---- Time ----------------------------------------------------------------
struct CivilTime {
    unsigned year, month, day, hour, minute, second, millisecond;
    unsigned weekday;  // 0 Sunday ... 6 Saturday
};
CivilTime LocalTime();
CivilTime UtcTime();
// 100-ns intervals since 1 January 1601, no time-zone conversion; false for
// a date outside 1601-30827 or an invalid day or time.
bool CivilTimeToFileTime(const CivilTime& time, std::uint64_t* fileTime);

// ---- Module resources ----------------------------------------------------
struct ResourceBlock {
    void* data;
    unsigned size;
};
// Null module means the executable.
HINSTANCE ResolveModule(HINSTANCE module);
HINSTANCE ModuleOfAddress(const void* address);
HINSTANCE ExecutableModule();
void RegisterResource(HINSTANCE module, unsigned name, unsigned type, void* data, unsigned size);
// Finds a resource by number (name and type in pointer form) or by text.
// Null when missing; LastErrorCode then tells why.
const ResourceBlock* FindResource(HINSTANCE module, const char* name, const char* type);
// Loading and locking: the block's bytes, null when unavailable.
void* LockResource(const ResourceBlock* resource);
unsigned SizeofResource(const ResourceBlock* resource);
// True when the pointer form carries a number rather than a text.
bool IsResourceNumber(const char* nameOrType);
unsigned ResourceNumber(const char* nameOrType);
// The number a name or type stands for, in either form; false for a text
// that is no number.
bool ResolveResourceNumber(const char* nameOrType, unsigned* number);

// ---- Library unload --------------------------------------------------------
// Runs `step` once when the library is unloaded or the process ends (on
// Windows at the DLL's detach notification). One step; a later call
// replaces it.
void AtLibraryUnload(void (*step)());

// ---- Message boxes -------------------------------------------------------
bool StandardInputIsTerminal();
// Shows the system's own message box where the program has no console to
// ask on; false (and nothing shown) where it has one or the system has none.
bool ShowSystemMessageBox(const char* text, const char* caption, VyMessageBoxButtons buttons,
                          VyMessageBoxAnswer* answer);

}  // namespace VyPlatform
