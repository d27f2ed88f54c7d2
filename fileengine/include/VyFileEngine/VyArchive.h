#pragma once
// Archives ("VyAF2"): one disk file holding a tree of named directories and
// objects, each object stored plain, Huffman or LZJ coded, optionally
// encrypted, with its write time and a 64-bit checksum.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyResult.h>
#include <VyFileEngine/VyFileDate.h>
#include <VyFileEngine/VyFormat.h>
#include <VyFileEngine/VyPlatformTypes.h>
#include <cstddef>
#include <cstdint>

class VyFile;

// WriteFile only: keep the entry's write time (never stored).
inline constexpr unsigned short VyFormatKeepTime = 0x40;

// Entry flags beyond the storage format bits.
enum VyEntryFlags : unsigned short {
    VyEntryDirectory = 0x10,
    VyEntryPlaceholder = 0x20,
};

// Unix attributes of an entry: file type and permission bits laid out as in
// a Unix file mode. They live in the entry's reserved field, which readers
// that do not know them ignore; 0 means "none recorded".
inline constexpr uint16_t VyModeTypeMask = 0xF000;
inline constexpr uint16_t VyModeDirectory = 0x4000;
inline constexpr uint16_t VyModeRegular = 0x8000;
inline constexpr uint16_t VyModeSymlink = 0xA000;  // content: the link's target text
inline constexpr uint16_t VyModePermissionMask = 0x0FFF;

// "none" for traverse-list links, parents and iterator positions.
inline constexpr uint32_t VyArchiveNoEntry = 0xFFFFFFFFu;
inline constexpr uint32_t VyArchiveHeaderSize = 14;
inline constexpr uint32_t VyArchiveEntrySize = 58;

struct VyArchiveHeader {
    char magic[6];       // "VyAF2" and a zero byte
    uint32_t tableSize;  // bytes of the directory table, entries x 58
    uint32_t fileCount;  // file entries (no directories, no placeholder)
};

// One directory-table entry as it lives in memory. On disk `name` is the
// length of the name; in memory it is the owned name text (or null).
struct VyArchiveDataHeader {
    char* name;
    uint16_t flags;
    VyFileDate writeTime;
    uint32_t storedSize;   // file: stored bytes; directory: total below it
    uint32_t left;         // sibling subtree with greater names, 0 = none
    uint32_t right;        // sibling subtree with smaller names, 0 = none
    uint32_t offset;       // directory: first child index x 58; file: data position
    uint32_t decodedSize;  // file: decoded length; directory: total below it
    uint32_t previous;     // traverse list: next greater name
    uint32_t next;         // traverse list: next smaller name
    uint32_t parent;       // containing directory, VyArchiveNoEntry at top level
    uint8_t reserved[4];   // Unix attributes, see VyArchive::GetAttributes
    uint64_t checksum;     // VyFE_CreateHash64 of the decoded content

    bool IsDirectory() const { return (flags & VyEntryDirectory) != 0; }
    bool IsPlaceholder() const { return (flags & VyEntryPlaceholder) != 0; }
};

// New data for one entry during a rewrite; the entry is identified by its own
// name string (pointer identity), `data` holds its storedSize bytes.
struct VyInsertFileToArchive {
    const char* name;
    const void* data;
};

// An object in its stored form (coded, then encrypted), made apart from any
// archive. Coding and decoding touch nothing shared, so they may run on
// several threads at once; putting the object into an archive, or taking
// stored bytes out of it, happens on the archive's own thread. `data` comes
// from the library (release it with VyFE_ReleaseStoredObject).
struct VyStoredObject {
    unsigned char* data = nullptr;
    uint32_t storedSize = 0;
    uint32_t decodedSize = 0;
    unsigned short flags = 0;  // the format bits as stored
    uint64_t checksum = 0;     // VyFE_CreateHash64 of the decoded content
};

// Codes and encrypts content exactly as VyArchive::WriteFile stores it (the
// same bytes, flags and checksum).
VYFE_API VyResult VyFE_CodeObject(const void* content, unsigned size, unsigned short format, const char* password,
                                  VyStoredObject* out);
// Decrypts and decodes a stored object, using up its data. Returns the
// decoded content (decodedSize bytes, release with _VyFE_Free), or null when
// the stored bytes are damaged. The checksum is the caller's to compare: a
// wrong password decodes to garbage or fails.
VYFE_API void* VyFE_DecodeObject(VyStoredObject* object, const char* password);
VYFE_API void VyFE_ReleaseStoredObject(VyStoredObject* object);

class VYFE_API VyArchive {
public:
    // Walks the traverse list from the greatest name to the smallest.
    class VYFE_API Iterator {
    public:
        uint32_t current = VyArchiveNoEntry;
        VyArchive* archive = nullptr;

        VyArchiveDataHeader* operator*() const;
        VyArchiveDataHeader* operator->() const { return **this; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return current == other.current; }
        bool operator!=(const Iterator& other) const { return current != other.current; }
    };

    // Like Iterator, but passes only the entries of one directory
    // (directory == VyArchiveNoEntry: the top level).
    class VYFE_API DirIterator {
    public:
        uint32_t current = VyArchiveNoEntry;
        uint32_t directory = VyArchiveNoEntry;
        VyArchive* archive = nullptr;

        VyArchiveDataHeader* operator*() const;
        VyArchiveDataHeader* operator->() const { return **this; }
        DirIterator& operator++();
        bool operator==(const DirIterator& other) const { return current == other.current; }
        bool operator!=(const DirIterator& other) const { return current != other.current; }
        void SkipForeign();
    };

    // Opening and closing. Open normalizes the caller's string in place and
    // creates a missing archive.
    VyResult Open(char* pcVYAName);
    VyResult Open(const char* pcVYAName);
    VyResult Close();

    // Accessors.
    const char* GetName() const { return path; }
    uint32_t GetSize() const { return fileSize; }
    bool IsOpen() const { return entries != nullptr; }
    uint32_t GetNumFiles() const { return header.fileCount; }
    uint32_t GetNumEntries() const { return header.tableSize / VyArchiveEntrySize; }
    VyArchiveDataHeader* GetTree() { return entries; }
    VyFileHandle GetArchiveFileHandle() const { return file; }
    bool IsEmpty() const;
    bool IsBatchRunning() const { return batchFile != nullptr; }
    // Table index of an entry of this archive, VyArchiveNoEntry for others.
    uint32_t IndexOf(const VyArchiveDataHeader* entry) const;

    // Directory tree.
    VyArchiveDataHeader* FindFile(const char* path, bool onlyFind, VyArchiveDataHeader* start = nullptr);
    VyResult OptimizeTree();
    Iterator BeginIterator();
    Iterator EndIterator();
    DirIterator BeginDirIterator(VyArchiveDataHeader* directory);
    DirIterator EndDirIterator(VyArchiveDataHeader* directory);
    // Full path of an entry into pcDest (512 characters).
    char* GetFilePath(const VyArchiveDataHeader* entry, char* pcDest);

    // Writer lock. Every rewrite holds the archive file's exclusive advisory
    // lock while it runs and refuses to replace an archive that another
    // program changed after this object read it (VyResultConflict). A caller
    // that makes several changes, or must not lose a race, takes the lock
    // first: LockForWriting waits up to waitMilliseconds (VyResultBusy after
    // that) and, when the archive was replaced since it was read and no batch
    // runs, reads the current table again (changes not yet written are
    // dropped). The lock is kept across rewrites until UnlockWriting or Close.
    VyResult LockForWriting(unsigned waitMilliseconds);
    void UnlockWriting();
    bool HoldsWriteLock() const { return lockFile != nullptr; }

    // Rewriting and batch saving.
    VyResult RewriteArchive(const VyInsertFileToArchive* insert);
    void BeginBatchSave();
    VyResult FinishBatchSave();

    // Object operations. Returned blocks are released with _VyFE_Free.
    unsigned GetFileData(VyArchiveDataHeader* entry, void** out, const char* password, bool verify);
    unsigned GetFileData(const char* name, void** out, const char* password, bool verify);
    void* GetFileData(const char* name, unsigned size, const char* password, bool verify);
    VyResult WriteFile(const char* pcObjectName, const char* password, const void* pFile, unsigned size,
                       unsigned short format);
    VyResult ReformatFile(VyArchiveDataHeader* entry, unsigned short format, const char* oldPassword,
                          const char* newPassword);
    // Stores an object coded beforehand (VyFE_CodeObject) as WriteFile would
    // have stored it; the object's data is used up either way. With
    // keepTime the entry keeps its write time.
    VyResult WriteStoredFile(const char* pcObjectName, VyStoredObject* object, bool keepTime);
    // The stored bytes of an object as they are in the archive, for decoding
    // elsewhere (VyFE_DecodeObject).
    VyResult GetStoredData(VyArchiveDataHeader* entry, VyStoredObject* out);
#if defined(_WIN32)
#pragma push_macro("DeleteFile")
#undef DeleteFile
#endif
    VyResult DeleteFile(const char* pcObjectName);
#if defined(_WIN32)
    // <windows.h> turns DeleteFile into DeleteFileA or DeleteFileW in the
    // code that includes it, before or after this header; such calls land
    // here.
    VyResult DeleteFileA(const char* pcObjectName) { return DeleteFile(pcObjectName); }
    VyResult DeleteFileW(const char* pcObjectName) { return DeleteFile(pcObjectName); }
#pragma pop_macro("DeleteFile")
#endif
    VyResult RenameFile(VyArchiveDataHeader* pObject, const char* pcNewObjectName);
    void SetWriteTime(VyArchiveDataHeader* entry, VyFileDate date);
    // Unix attributes (VyMode... type bits and permission bits 07777) of an
    // entry; 0 when it has none or what it carries does not fit the entry (a
    // directory is always VyModeDirectory, an object VyModeRegular or
    // VyModeSymlink). SetAttributes changes the entry in memory like
    // SetWriteTime; the next rewrite or the end of the batch stores it. Mode 0
    // removes the attributes. Rewrites, renames, reformats and rewriting an
    // object's content keep them.
    uint16_t GetAttributes(const VyArchiveDataHeader* entry) const;
    VyResult SetAttributes(VyArchiveDataHeader* entry, uint16_t mode);

    // Opens an object for reading as a VyFile (plain objects in place, coded
    // ones decoded into memory).
    VyResult OpenFile(const char* name, VyFile* file, const char* password);

private:
    friend class VyArchiveTableSnapshot;
    friend class VyArchiveTreeOptimizer;

    VyArchiveDataHeader* CreateTreeEntry(uint32_t linkedFrom, const char* name, size_t nameLength, bool directory);
    uint32_t FindOrCreateSibling(uint32_t root, const char* name, size_t length, bool directory, bool onlyFind);
    uint32_t CreateFirstChild(uint32_t directory, const char* name, size_t length, bool childIsDirectory);
    void CreateTraverseList();
    void InsertIntoTraverseList(uint32_t startIndex, uint32_t newIndex);
    void UnlinkFromSiblingTree(uint32_t index);
    void ReleaseTable();
    void DropEntriesFrom(uint32_t count);
    bool EnsureCapacity(uint32_t count);
    uint32_t EntryCount() const { return header.tableSize / VyArchiveEntrySize; }
    VyResult OpenArchiveFile();
    VyResult ReadTableAndNames();
    bool ReadStoredBytes(uint32_t position, uint32_t count, uint8_t* out);
    bool AppendToBatch(const void* data, uint32_t size, uint32_t* position);
    VyResult StoreWithoutBatch(uint32_t index, const void* data);
    VyResult StoreObject(const char* name, const uint8_t* bytes, uint32_t storedSize, unsigned short flags,
                         uint32_t decodedSize, uint64_t checksum, bool keepTime);
    // How long a change made without LockForWriting waits for another writer.
    static constexpr unsigned kChangeLockWaitMs = 60000;
    VyResult AcquireLock(unsigned waitMilliseconds, VyFileHandle* locked) const;
    bool DiskStillAsRead(VyFileHandle locked) const;
    void RememberDiskIdentity();
    VyResult LockForRewrite(VyFileHandle* locked);
    VyResult ReplaceEmptyFile();

    // every field starts as zero, also for instances outside the registry
    VyFileHandle file = nullptr;
    VyArchiveHeader header{};
    VyArchiveDataHeader* entries = nullptr;
    uint32_t fileSize = 0;
    char path[256] = {};
    VyFileHandle batchFile = nullptr;
    uint32_t batchSize = 0;           // bytes appended to the batch file so far
    uint32_t listHead = 0;            // entry with the greatest name while listValid
    bool listValid = false;           // false: the traverse list must be rebuilt
    uint32_t capacity = 0;            // entries allocated in `entries`
    bool batchUnbacked = false;       // a batch was asked for but its file could not be made
    VyFileHandle lockFile = nullptr;  // holds the writer lock between rewrites
    // the archive file as it was read: a rewrite replaces only this file
    uint64_t diskDevice = 0;
    uint64_t diskInode = 0;
    uint8_t diskHeader[VyArchiveHeaderSize] = {};
};

// Creates an empty 83-byte archive; asks before replacing an existing file.
VYFE_API VyResult VyFE_CreateVYA(const char* pcVYAFileName);
