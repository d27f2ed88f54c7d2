#pragma once
// VyFile: one file object over disk files, memory blocks, module resources,
// windows onto other files and objects inside archives.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyPlatformTypes.h>
#include <VyFileEngine/VyResult.h>
#include <VyFileEngine/VyFormat.h>
#include <cstdint>

class VyArchive;
class VyArchiveManager;

// Mode bits. Callers pass the access bits (and optionally VyFileModeCopy);
// the library sets the others.
enum VyFileMode : unsigned {
    VyFileModeDisk = 0x01,      // content goes through the disk handle
    VyFileModeMemory = 0x02,    // content is in a memory block
    VyFileModeResource = 0x04,  // content was copied from a module resource
    VyFileModeCopy = 0x08,      // the file owns its memory copy
    VyFileModeRead = 0x10,
    VyFileModeWrite = 0x20,
    VyFileModeReadWrite = 0x40,  // read, change, write back at close
    VyFileModeArchive = 0x80,    // an object inside an archive
};

enum VyVFileSeekOrigin : int {
    VyVFileSeekBegin = 0,
    VyVFileSeekCurrent = 1,
    VyVFileSeekEnd = 2,  // relative to the last byte, not the end
};

// Header of a chunk in a chunked file (8 bytes, little-endian on disk).
struct VyChunkHeader {
    std::uint32_t id;
    std::uint32_t size;  // data bytes following the header
};

// Size of the write buffer of a file opened for writing; it is flushed in
// pieces one byte shorter.
inline constexpr unsigned VyFileWriteBufferSize = 65536;
inline constexpr unsigned VyFileWriteFlushSize = 65535;
// Largest memory file.
inline constexpr unsigned VyFileMaxMemorySize = 1073741824u;
// Longest name a file can be opened by (the terminator not counted).
inline constexpr unsigned VyFileMaxNameLength = 255;

class VYFE_API VyFile {
public:
    VyFile() = default;
    ~VyFile();
    // Copies every field: both objects then refer to the same storage and
    // only one of them may be closed.
    VyFile(const VyFile&) = default;
    VyFile& operator=(const VyFile&) = default;

    // Opening
    VyResult OpenFile(const char* pcFileName, unsigned mode);
    VyResult OpenMemory(void* pMem, unsigned size, bool copy);
    VyResult OpenResource(HINSTANCE module, char* pcResourceName, char* pcResourceType);
    // A window onto [start, start + size) of another open file (absolute
    // coordinates of the primary's storage). Owns nothing of the primary.
    VyResult OpenFile(const VyFile* primary, unsigned start, unsigned size);
    // Reads a compressed single file (or a plain file) into memory.
    VyResult OpenCompressedFile(const char* name, bool verify);

    // Using
    VyResult Read(void* pOut, int count);
    VyResult Seek(int offset, VyVFileSeekOrigin origin);
    VyResult Write(const void* pIn, int count);
    VyResult GetChunk(unsigned id, void* pOut, bool restoreCursor);
    VyResult CopyToMemory();

    // Accessors
    unsigned GetSize() const { return m_size; }
    unsigned GetCursor() const { return m_cursor - m_start; }
    bool IsEOF() const { return m_cursor - m_start >= m_size; }
    void* GetBuffer() const { return IsMemoryUsed() ? m_data : nullptr; }
    VyFileHandle GetFile() const { return IsMemoryUsed() ? nullptr : static_cast<VyFileHandle>(m_data); }
    // Memory-backed: the content is in the block m_data. A Copy bit on a
    // disk file only means "copy me" until the copy has been made.
    bool IsMemoryUsed() const {
        return (m_mode & VyFileModeMemory) != 0 || ((m_mode & VyFileModeCopy) != 0 && (m_mode & VyFileModeDisk) == 0);
    }
    bool IsOpen() const { return m_data != nullptr; }
    unsigned GetCopyMode() const { return m_mode & VyFileModeCopy; }
    const char* GetName() const { return m_name; }
    unsigned GetMode() const { return m_mode; }

    // Closing
    VyResult CloseFile();
    VyResult CloseFile(void* pOut);
    VyResult CloseFile(HINSTANCE hModule, char* pcResourceName, char* pcResourceType);
    // Stores an archive object with a storage format; other files are closed
    // plainly with a warning.
    VyResult CloseFile(char* password, unsigned short format);
    // Saves the content as a compressed single file or archive object.
    VyResult CloseFile(const char* target, unsigned short format);

private:
    friend class VyArchive;
    friend class VyArchiveManager;

    VyResult OpenRawFile(char* pcFileName);
    VyResult FlushWriteBuffer();
    VyResult WriteToDisk(const unsigned char* pIn, unsigned count);
    VyResult WriteToMemory(const unsigned char* pIn, unsigned count);
    VyResult GrowMemory(std::uint32_t end);
    bool IsSubFile() const { return m_primaryOwned; }
    void ReleaseNameAndBuffer();
    void ResetFields();
    void StartOpening(unsigned mode);

    // Archive objects (VyFileArchive.cpp).
    VyResult OpenVYAObject(char* pcVYAFileName, char* pcObjectName, char* password);
    // Store and release of an archive object by the plain close.
    VyResult CloseArchiveObject();
    // Store with password and format, then close.
    VyResult CloseArchiveObject(char* password, unsigned short format);

    std::uint32_t m_size = 0;                // content bytes
    std::uint32_t m_cursor = 0;              // absolute position in the underlying storage
    std::uint32_t m_start = 0;               // absolute position of the first byte
    std::uint32_t m_mode = 0;                // VyFileMode bits
    void* m_data = nullptr;                  // disk handle or memory block
    char* m_name = nullptr;                  // owned copy of the path (or object name)
    VyArchive* m_archive = nullptr;          // archive of an archive object
    VyFileHandle m_writeBack = nullptr;      // read-write files: handle for the write-back
    unsigned char* m_writeBuffer = nullptr;  // write buffer of a file opened for writing
    std::uint32_t m_writeFill = 0;           // bytes waiting in m_writeBuffer
    bool m_primaryOwned = false;             // a sub-file: the storage belongs to the primary
};
