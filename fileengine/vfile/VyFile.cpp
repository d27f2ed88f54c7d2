// VyFile over disk files, memory blocks, resource copies and sub-files.
// Archive objects live in VyFileArchive.cpp, compressed single files in
// VyFileCompressed.cpp.
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>

#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyByteOrder.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogMessages.h"
#include "fileengine/util/VyLogSafeName.h"
#include "fileengine/util/VyText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Absolute end of a window; 64-bit so that start + size cannot wrap.
std::uint64_t WindowEnd(std::uint32_t start, std::uint32_t size) { return static_cast<std::uint64_t>(start) + size; }

// Makes sure the directory of a file exists. A relative name is opened
// against the current directory, so its directory is made there too.
void EnsureDirectoryOf(const char* path) {
    // Holds a copy of path; the strcpy relies on path being no longer than VyFileMaxNameLength,
    // which OpenFile checks before its name reaches OpenRawFile.
    char directory[VyFileMaxNameLength + 1];
    std::strcpy(directory, path);
    // RemoveName cuts after the last backslash and keeps it, so "data\save\a.bin" becomes
    // "data\save\"; a name without a backslash lies in the current directory, which needs no
    // making.
    if (VyFE_RemoveName(directory) == nullptr) return;
    if (VyPlatform::IsAbsolutePath(directory)) {
        // The second argument asks DirExists to create the directory when it is missing.
        VyFE_DirExists(directory, true);
        return;
    }
    // A relative directory is prefixed with the current directory and a backslash, so "data\" is
    // made inside the current directory, where the relative name will be opened.
    std::string absolute = VyPlatform::CurrentDirectory() + "\\" + directory;
    VyFE_DirExists(absolute.data(), true);
}

}  // namespace

// Closing here flushes buffered writes, rewrites read-write copies and frees owned blocks, just as
// an explicit CloseFile() would.
VyFile::~VyFile() { CloseFile(); }

// ---- Opening by name -------------------------------------------------------

VyResult VyFile::OpenFile(const char* pcFileName, unsigned mode) {
    VYFE_FAIL_IF(pcFileName == nullptr, VyResultError, vyfe::msg::kNullFileName);
    // Every log message below shows this copy, which drops everything from the last question mark
    // on, so a password given after "?" never reaches the log.
    const VyLogSafeName shownName(pcFileName);
    // Checked before the copy into work, which holds exactly VyFileMaxNameLength characters and a
    // terminator.
    VYFE_FAIL_IF(std::strlen(pcFileName) > VyFileMaxNameLength, VyResultError,
                 "FEHLER: Der Dateiname '%s' ist zu lang (maximal 255 Zeichen).\t\t\tVyFile.OpenFile",
                 shownName.c_str());
    char work[VyFileMaxNameLength + 1];
    std::strcpy(work, pcFileName);
    // Normalised in place: slashes become backslashes, leading spaces and separators go except one
    // backslash kept for an absolute path, backslash runs shrink to one and trailing spaces are
    // cut.
    VyFE_ValidePathSyntax(work);

    // The Disk bit is added to whatever the caller asked for; StartOpening also clears the cursor,
    // fill count, primary link, name copy and write buffer.
    StartOpening(mode | VyFileModeDisk);

    char* object = nullptr;
    char* password = nullptr;
    // With object left null, work is opened as a plain disk file; otherwise work, object and
    // password go to the archive open.
    VyFE_ExtractFilesetthings(work, &object, &password);
    if (object == nullptr) {
        VyFE_WriteLogEntry(vyfe::msg::kOpeningFile, shownName.c_str());
        const VyResult result = OpenRawFile(work);
        VYFE_FAIL_IF(result != VyResultOk, result, vyfe::msg::kNotOpenableRaw, shownName.c_str());
    } else {
        VyFE_WriteLogEntry(vyfe::msg::kOpeningFromArchive, shownName.c_str());
        const VyResult result = OpenVYAObject(work, object, password);
        VYFE_FAIL_IF(result != VyResultOk, result,
                     "FEHLER: Die Datei %s kann nicht als 'Archivobjekt' geöffnet werden.\t\t\tVyFile.OpenFile",
                     shownName.c_str());
        // An archive open that reports success but leaves m_data null still counts as a failure.
        VYFE_FAIL_IF(m_data == nullptr, VyResultError, "FEHLER: Unbekannter Fehler beim Dateiöffnen.");
    }
    // Copy mode loads the whole content into memory now; OpenRawFile sets this bit itself for
    // read-write opens, so those always end up in memory with the handle kept for the write-back
    // at close.
    if (m_mode & VyFileModeCopy) CopyToMemory();
    return VyResultOk;
}

VyResult VyFile::OpenRawFile(char* pcFileName) {
    VYFE_FAIL_IF(pcFileName == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pcFileName' weist auf Null.\t\t\tVyFile.OpenRawFile");
    // The directory is made for every mode and before the stream opens, so a write into a new
    // directory can create its file.
    EnsureDirectoryOf(pcFileName);

    // Owned copy of the name, freed by ReleaseNameAndBuffer; Write shows it in its error message.
    m_name = VyCopyText(pcFileName);
    // A size of 0, whether the file is empty or missing, is only accepted when the Write bit is
    // set, since that open creates or truncates the file.
    const unsigned length = VyFE_GetFileSize(pcFileName);
    VYFE_FAIL_IF(length == 0 && !(m_mode & VyFileModeWrite), VyResultError,
                 "FEHLER: Die Datei '%s' ist ungültig.\t\t\tVyFile.OpenRawFile", pcFileName);
    // A disk file's window starts at byte 0 and covers the size found now; streamed writes later
    // do not change m_size.
    m_size = length;
    m_start = 0;

    VyFileHandle handle = nullptr;
    // The bits are tested in this order, so Read wins when several are set; with none of the three
    // the handle stays null and the open fails.
    if (m_mode & VyFileModeRead) {
        handle = VyPlatform::OpenStream(pcFileName, VyPlatform::OpenMode::Read);
    } else if (m_mode & VyFileModeWrite) {
        handle = VyPlatform::OpenStream(pcFileName, VyPlatform::OpenMode::CreateTruncate);
    } else if (m_mode & VyFileModeReadWrite) {
        // Read-write works on a memory copy: the Copy bit makes OpenFile load the content, the
        // same handle is kept as m_writeBack for the rewrite at close, and the cursor starts at
        // the end so writes append.
        m_mode |= VyFileModeCopy;
        handle = VyPlatform::OpenStream(pcFileName, VyPlatform::OpenMode::ReadWrite);
        m_writeBack = handle;
        m_cursor = m_size;  // writes append
    }
    // Stored before the check, so a failed open leaves m_data null and CloseFile reports the file
    // as never opened.
    m_data = handle;
    VYFE_FAIL_IF(handle == nullptr, VyResultError,
                 "FEHLER: Die Datei '%s' konnte nicht geöffnet werden.\t\t\tVyFile.OpenRawFile", pcFileName);
    // Only streamed writes are buffered; if the allocation fails the buffer stays null and
    // WriteToDisk writes straight through.
    if ((m_mode & VyFileModeWrite) && !(m_mode & VyFileModeCopy)) {
        m_writeFill = 0;
        m_writeBuffer = static_cast<unsigned char*>(std::malloc(VyFileWriteBufferSize));
    }
    return VyResultOk;
}

// ---- Opening memory, resources and sub-files -------------------------------

VyResult VyFile::OpenMemory(void* pMem, unsigned size, bool copy) {
    VYFE_FAIL_IF(pMem == nullptr, VyResultError, "FEHLER: Der Pointer 'pMem' weist auf Null.\t\t\tVyFile.OpenMemory");
    m_start = 0;
    // The Copy bit marks the block as the file's own, so CloseFile frees it and GrowMemory may
    // realloc it.
    StartOpening(VyFileModeMemory | (copy ? VyFileModeCopy : 0u));
    VYFE_FAIL_IF(size > VyFileMaxMemorySize, VyResultError,
                 "FEHLER: Der angegebene Speichergröße ist zu hoch (>1GB).\t\t\tVyFile.OpenMemory");
    m_size = size;
    // Without a copy the file reads and writes the caller's block, which must outlive it;
    // CloseFile leaves it alone and a growing write moves to a private copy first.
    if (!copy) {
        m_data = pMem;
        return VyResultOk;
    }
    // One byte is taken for empty content so m_data is never null for an open memory file;
    // OpenResource and CopyToMemory do the same.
    void* block = std::malloc(size != 0 ? size : 1);
    VYFE_FAIL_IF(block == nullptr, VyResultError,
                 "FEHLER: Es konnte kein Speicher der Größe '%d' reserviert werden.\t\t\tVyFile.OpenMemory",
                 static_cast<int>(size));
    std::memcpy(block, pMem, size);
    m_data = block;
    return VyResultOk;
}

namespace {

// Resource names and types are numbers; a text form is shown by its number.
int ResourceIdForLog(const char* nameOrType) {
    // A numeric id is logged as its number; text like "#12" is logged as 12, and other text as
    // whatever atoi reads from it, 0 when it does not start with digits.
    if (VyPlatform::IsResourceNumber(nameOrType)) return static_cast<int>(VyPlatform::ResourceNumber(nameOrType));
    return std::atoi(nameOrType[0] == '#' ? nameOrType + 1 : nameOrType);
}

}  // namespace

VyResult VyFile::OpenResource(HINSTANCE module, char* pcResourceName, char* pcResourceType) {
    VYFE_FAIL_IF(pcResourceName == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pcResourceName' weist auf Null.\t\t\tVyFile.OpenResource");
    VYFE_FAIL_IF(pcResourceType == nullptr, VyResultError,
                 "FEHLER: Der Pointer 'pcResourceType' weist auf Null.\t\t\tVyFile.OpenResource");
    const VyPlatform::ResourceBlock* resource = VyPlatform::FindResource(module, pcResourceName, pcResourceType);
    VYFE_FAIL_IF(resource == nullptr, VyResultError,
                 "FEHLER %d: Die angegebene Ressource '%d: %d' kann nicht gefunden werden.\t\t\tVyFile.OpenResource",
                 VyPlatform::LastErrorCode(), ResourceIdForLog(pcResourceName), ResourceIdForLog(pcResourceType));
    const void* bytes = VyPlatform::LockResource(resource);
    VYFE_FAIL_IF(bytes == nullptr, VyResultError,
                 "FEHLER: Die angegebene Ressource '%d: %d' kann nicht geladen werden.\t\t\tVyFile.OpenResource",
                 ResourceIdForLog(pcResourceName), ResourceIdForLog(pcResourceType));
    // The locked bytes are copied, not used in place: Resource and Copy mark the block as the
    // file's own, so writes grow it and close frees it.
    m_mode = VyFileModeResource | VyFileModeCopy;
    m_size = VyPlatform::SizeofResource(resource);
    void* block = std::malloc(m_size != 0 ? m_size : 1);
    VYFE_FAIL_IF(block == nullptr, VyResultError,
                 "FEHLER: Es konnte kein Speicher der Größe '%d' reserviert werden.\t\t\tVyFile.OpenResource",
                 static_cast<int>(m_size));
    std::memcpy(block, bytes, m_size);
    m_data = block;
    // Name and write buffer of a previous open are released only once the copy has succeeded.
    ReleaseNameAndBuffer();
    m_start = 0;
    m_cursor = 0;
    m_writeFill = 0;
    m_primaryOwned = false;
    return VyResultOk;
}

VyResult VyFile::OpenFile(const VyFile* primary, unsigned start, unsigned size) {
    // The primary must have content to read, in memory, as a copy or open for reading; a
    // write-only disk file is refused.
    VYFE_FAIL_IF(primary == nullptr || !(primary->m_mode & (VyFileModeMemory | VyFileModeCopy | VyFileModeRead)),
                 VyResultError, "FEHLER: Die primäre Datei ist ungültig.\t\t\tVyFile.OpenFile");
    // start is an absolute offset into the primary's storage, not one relative to its window; with
    // a primary window at 100 of size 50, start 120 and size 30 fit, while size 31 ends at 151 and
    // fails.
    const std::uint64_t primaryEnd = WindowEnd(primary->m_start, primary->m_size);
    VYFE_FAIL_IF(start < primary->m_start || start > primaryEnd, VyResultError,
                 "FEHLER: Der Anfangspunkt '%d' für die Datei ist ungültig.\t\t\tVyFile.OpenFile",
                 static_cast<int>(start));
    VYFE_FAIL_IF(WindowEnd(start, size) > primaryEnd, VyResultError,
                 "FEHLER: Die Größe '%d' für die Datei ist größer als die Ausgangsdatei.\t\t\tVyFile.OpenFile",
                 static_cast<int>(size));
    ReleaseNameAndBuffer();
    m_size = size;
    m_start = start;
    m_cursor = start;
    // The window shares mode and storage with its primary; m_primaryOwned marks that, so close and
    // growth never free or realloc the shared block.
    m_mode = primary->m_mode;
    m_data = primary->m_data;
    m_archive = nullptr;
    m_writeBack = nullptr;
    m_writeFill = 0;
    m_primaryOwned = true;
    return VyResultOk;
}

// ---- Reading, seeking, writing ---------------------------------------------

VyResult VyFile::Read(void* pOut, int count) {
    VYFE_FAIL_IF(pOut == nullptr, VyResultError, "FEHLER: Der Zielpuffer 'pOut' weist auf Null.\t\t\tVyFile.Read");
    // Bytes left from the cursor to the window end, 0 if the cursor lies past it; with start 100,
    // size 50 and cursor 140 a read of 10 succeeds and a read of 11 fails, leaving the cursor
    // where it was.
    const std::uint64_t end = WindowEnd(m_start, m_size);
    const std::uint64_t left = m_cursor <= end ? end - m_cursor : 0;
    VYFE_FAIL_IF(count < 1 || static_cast<std::uint64_t>(count) > left, VyResultError,
                 "FEHLER: Es können keine '%i' Bytes gelesen werdem.\t\t\tVyFile.Read", count);
    // m_cursor is absolute, so memory is read at m_data plus the cursor, not plus the window
    // start.
    if (IsMemoryUsed()) {
        std::memcpy(pOut, static_cast<const unsigned char*>(m_data) + m_cursor, static_cast<std::size_t>(count));
    } else if (m_mode & VyFileModeDisk) {
        VYFE_FAIL_IF(!(m_mode & VyFileModeRead), VyResultError,
                     "FEHLER: Die Datei aus der gelesen werden soll wurde nicht dazu geöffnet.\t\t\tVyFile.Read");
        // Every read positions the handle itself: sub-files share it.
        VyFileHandle handle = static_cast<VyFileHandle>(m_data);
        // A failed seek counts as nothing read and so fails the check below.
        const std::size_t wanted = static_cast<std::size_t>(count);
        const std::size_t got =
            VyPlatform::SeekStream(handle, m_cursor) ? VyPlatform::ReadStream(handle, pOut, wanted) : 0;
        // The file may have shrunk since it was opened: the caller's buffer
        // would hold stale bytes, so a short read is an error.
        VYFE_FAIL_IF(got != wanted, VyResultError,
                     "FEHLER: Es konnten nur '%u' von '%i' Bytes gelesen werden.\t\t\tVyFile.Read",
                     static_cast<unsigned>(got), count);
    } else {
        VYFE_FAIL(VyResultError, "FEHLER: Unbekannter Fehler.\t\t\tVyFile.Read");
    }
    // The cursor moves only after all count bytes were read.
    m_cursor += static_cast<std::uint32_t>(count);
    return VyResultOk;
}

VyResult VyFile::Seek(int offset, VyVFileSeekOrigin origin) {
    // The offset is reinterpreted as unsigned, so a negative offset wraps and the addition moves
    // backwards: cursor 120 with offset -20 from Current gives 100.
    const std::uint32_t delta = static_cast<std::uint32_t>(offset);
    switch (origin) {
        case VyVFileSeekBegin:
            m_cursor = m_start + delta;
            break;
        case VyVFileSeekCurrent:
            m_cursor += delta;
            break;
        // End counts from the last byte: with start 100 and size 50, offset 0 gives 149 and offset
        // 1 gives 150, the window end.
        case VyVFileSeekEnd:
            m_cursor = m_start + m_size + delta - 1;
            break;  // relative to the last byte
        // An unknown origin leaves the cursor as it is but still runs the range check.
        default:
            break;
    }
    const std::uint64_t end = WindowEnd(m_start, m_size);
    // A cursor outside the window is logged and pinned to the window end; the error is returned
    // after the cursor has already moved.
    if (m_cursor < m_start || m_cursor > end) {
        VyFE_WriteLogEntry(vyfe::msg::kBadCursor, static_cast<int>(m_cursor), static_cast<int>(m_start),
                           static_cast<int>(end));
        m_cursor = static_cast<std::uint32_t>(end);
        return VyResultError;
    }
    return VyResultOk;
}

VyResult VyFile::Write(const void* pIn, int count) {
    VYFE_FAIL_IF(pIn == nullptr, VyResultError, "FEHLER: Der Pointer 'pIn' weist auf Null.\t\t\tVyFile.Write");
    VYFE_FAIL_IF(count < 1, VyResultError, vyfe::msg::kBadWriteSize, count);
    const unsigned char* bytes = static_cast<const unsigned char*>(pIn);
    // A disk file not yet copied to memory writes to its stream, which a file opened with the Read
    // bit refuses.
    if ((m_mode & VyFileModeDisk) && !IsMemoryUsed()) {
        VYFE_FAIL_IF(m_mode & VyFileModeRead, VyResultError,
                     "FEHLER: Die Datei '%s' wurde nicht zum Schreiben geöffnet.\t\t\tVyFile.Write",
                     VyLogSafeName(m_name).c_str());
        VYFE_FAIL_IF(m_data == nullptr, VyResultError, "FEHLER: Es wurde keine Datei geöffnet.\t\t\tVyFile.Write");
        return WriteToDisk(bytes, static_cast<unsigned>(count));
    }
    // In memory the write goes at the cursor and grows the content if needed; a file with neither
    // storage ignores the write.
    if (IsMemoryUsed()) return WriteToMemory(bytes, static_cast<unsigned>(count));
    return VyResultOk;  // not open: nothing to do
}

VyResult VyFile::WriteToDisk(const unsigned char* pIn, unsigned count) {
    VyFileHandle handle = static_cast<VyFileHandle>(m_data);
    if (m_writeBuffer == nullptr) {
        // No buffer (it could not be allocated): write through.
        VYFE_FAIL_IF(VyPlatform::WriteStream(handle, pIn, count) != count, VyResultError, vyfe::msg::kWriteFailed);
        return VyResultOk;
    }
    while (count > 0) {
        // Each piece fills the buffer up to VyFileWriteFlushSize: with room for 10 bytes and 25 to
        // write, 10 go in, the buffer flushes, then 15 start the next fill.
        const unsigned piece = count < VyFileWriteFlushSize - m_writeFill ? count : VyFileWriteFlushSize - m_writeFill;
        std::memcpy(m_writeBuffer + m_writeFill, pIn, piece);
        m_writeFill += piece;
        pIn += piece;
        count -= piece;
        if (m_writeFill == VyFileWriteFlushSize) {
            const VyResult flushed = FlushWriteBuffer();
            // After a failed flush the remaining bytes are not buffered and the flushed ones are
            // gone, since FlushWriteBuffer resets the fill count either way.
            if (flushed != VyResultOk) return flushed;
        }
    }
    return VyResultOk;
}

VyResult VyFile::FlushWriteBuffer() {
    // No buffer, nothing buffered or no handle is not an error.
    if (m_writeBuffer == nullptr || m_writeFill == 0 || m_data == nullptr) return VyResultOk;
    VyFileHandle handle = static_cast<VyFileHandle>(m_data);
    // Every buffered byte must be written and the stream flush must succeed; either failing fails
    // the whole flush.
    const bool written =
        VyPlatform::WriteStream(handle, m_writeBuffer, m_writeFill) == m_writeFill && VyPlatform::FlushStream(handle);
    // Reset even on failure, so failed bytes are dropped rather than written again by a later
    // flush.
    m_writeFill = 0;
    VYFE_FAIL_IF(!written, VyResultError, vyfe::msg::kWriteFailed);
    return VyResultOk;
}

VyResult VyFile::WriteToMemory(const unsigned char* pIn, unsigned count) {
    VYFE_FAIL_IF(m_data == nullptr, VyResultError,
                 "FEHLER: Speicherbereich zum Schreiben ist nicht definiert.\t\t\tVyFile.Write");
    // The absolute end of the write is worked out in 64 bits; an end past UINT32_MAX cannot be
    // held by the 32-bit cursor and is refused.
    const std::uint64_t end = static_cast<std::uint64_t>(m_cursor) + count;
    VYFE_FAIL_IF(end > UINT32_MAX, VyResultError, vyfe::msg::kBadWriteSize, static_cast<int>(count));
    // Writing past the window end grows the content to exactly that end; writes inside the window
    // overwrite in place.
    if (end > WindowEnd(m_start, m_size) && GrowMemory(static_cast<std::uint32_t>(end)) != VyResultOk)
        return VyResultError;
    std::memcpy(static_cast<unsigned char*>(m_data) + m_cursor, pIn, count);
    m_cursor += count;
    return VyResultOk;
}

// Grows the content exactly to the absolute position end. Only a block the
// file owns is reallocated; a caller's block or a primary's storage is left
// alone and the file moves to a copy of its own.
VyResult VyFile::GrowMemory(std::uint32_t end) {
    // The file may realloc only a block it owns: a copy that is not a window on a primary.
    const bool ownsBlock = (m_mode & VyFileModeCopy) != 0 && !m_primaryOwned;
    const std::uint32_t grownSize = end - m_start;
    void* grown = ownsBlock ? std::realloc(m_data, end) : std::malloc(grownSize);
    VYFE_FAIL_IF(grown == nullptr, VyResultError,
                 "FEHLER: Es konnte kein Speicher der Größe '%d' reserviert werden.\t\t\tVyFile.Write",
                 static_cast<int>(end));
    // Other storage is copied, not freed: the window's m_size bytes from its start go to offset 0
    // and the cursor is rebased, so a window at 100 of size 50, cursor 140, writing 20 grows to 60
    // bytes with the cursor at 40.
    if (!ownsBlock) {
        std::memcpy(grown, static_cast<const unsigned char*>(m_data) + m_start, m_size);
        m_cursor -= m_start;
        m_start = 0;
        // From here the block is the file's own, so close frees it and the next growth reallocs
        // it.
        m_mode |= VyFileModeCopy;
        m_primaryOwned = false;
    }
    m_data = grown;
    m_size = grownSize;
    return VyResultOk;
}

// ---- Chunks and memory copies ----------------------------------------------

VyResult VyFile::GetChunk(unsigned id, void* pOut, bool restoreCursor) {
    VYFE_FAIL_IF(pOut == nullptr, VyResultError, "FEHLER: Der Zielpuffer 'pOut' weist auf Null.\t\t\tVyFile.GetChunk");
    VYFE_FAIL_IF(m_data == nullptr, VyResultError, "FEHLER: Die Datei wurde nicht geöffnet.\t\t\tVyFile.GetChunk");
    // The caller's position is restored on every outcome except a found chunk with restoreCursor
    // false.
    const std::uint32_t remembered = m_cursor;
    const std::uint64_t end = WindowEnd(m_start, m_size);
    // Chunks are scanned from the window start, each an 8-byte header of id and size followed by
    // size bytes of data.
    m_cursor = m_start;
    while (m_cursor - m_start < m_size) {
        unsigned char raw[8];
        if (Read(raw, sizeof raw) != VyResultOk) {
            m_cursor = remembered;
            VYFE_FAIL(VyResultError, "FEHLER: Fehler beim Lesen des Chunk-Headers.\t\t\tVyFile.GetChunk");
        }
        const VyChunkHeader header = {vyfe::bits::ReadU32(raw), vyfe::bits::ReadU32(raw + 4)};
        if (header.id == id) {
            // pOut must hold header.size bytes; the data comes through Read, so a chunk reaching
            // past the window end fails.
            if (Read(pOut, static_cast<int>(header.size)) != VyResultOk) {
                m_cursor = remembered;
                VYFE_FAIL(VyResultError, "FEHLER: Fehler beim Lesen des gesuchten Chunks.\t\t\tVyFile.GetChunk");
            }
            if (restoreCursor)
                m_cursor = remembered;
            else
                m_cursor -= header.size;  // first data byte of the chunk
            return VyResultOk;
        }
        // A body running past the window end is logged and ends the scan; with end 150, cursor 130
        // and size 40, next is 170 and the cursor becomes 150.
        const std::uint64_t next = static_cast<std::uint64_t>(m_cursor) + header.size;
        if (next > end) {
            VyFE_WriteLogEntry(vyfe::msg::kBadCursor, static_cast<int>(next), static_cast<int>(m_start),
                               static_cast<int>(end));
            m_cursor = static_cast<std::uint32_t>(end);
        } else {
            m_cursor = static_cast<std::uint32_t>(next);
        }
    }
    // No match: the cursor goes back and NotFound, not an error, is returned.
    m_cursor = remembered;
    return VyResultNotFound;
}

VyResult VyFile::CopyToMemory() {
    // Already in memory: nothing is copied and Already is returned, which the callers here do not
    // treat as an error.
    if (IsMemoryUsed()) return VyResultAlready;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(m_size != 0 ? m_size : 1));
    VYFE_FAIL_IF(block == nullptr, VyResultError,
                 "FEHLER: Es kann kein Speicher der Größe '%d' reserviert werden.\t\t\tVyFile.OpenFile",
                 static_cast<int>(m_size));
    VyFileHandle handle = static_cast<VyFileHandle>(m_data);
    std::size_t got = 0;
    // Without a handle the block is left all zeros by the memset below.
    if (handle != nullptr) {
        FlushWriteBuffer();  // bytes still waiting belong to the file
        // Only the window is copied, from m_start on, so a sub-file's copy holds just its own
        // bytes.
        VyPlatform::SeekStream(handle, m_start);
        got = VyPlatform::ReadStream(handle, block, m_size);
    }
    std::memset(block + got, 0, m_size - got);  // a short read leaves zeros, not garbage
    // The handle stays open when it belongs to someone else (an archive, a
    // primary file) or is needed for the write-back at close.
    const bool handleOwned = !(m_mode & VyFileModeArchive) && !m_primaryOwned && handle != m_writeBack;
    if (handle != nullptr && handleOwned) VyPlatform::CloseStream(handle);
    m_primaryOwned = false;  // a sub-file now owns its copy
    m_data = block;
    // The block holds the content from its first byte. A file open for
    // writing keeps its place in the content; any other starts again.
    if (m_mode & (VyFileModeWrite | VyFileModeReadWrite))
        m_cursor -= m_start;
    else
        m_cursor = 0;
    // With start 100 and cursor 130, a file open for writing ends at cursor 30 in the copy; a
    // read-write open, started at 0 with its cursor at the size, keeps appending.
    m_start = 0;
    // Memory and Copy send later reads, writes and the close to the block, and make close free it.
    m_mode |= VyFileModeMemory | VyFileModeCopy;
    return VyResultOk;
}

// ---- Closing ---------------------------------------------------------------

void VyFile::ReleaseNameAndBuffer() {
    // free accepts null and both pointers are cleared, so a second call does nothing; buffered
    // bytes not yet flushed are dropped.
    std::free(m_name);
    m_name = nullptr;
    std::free(m_writeBuffer);
    m_writeBuffer = nullptr;
}

// The state every open starts from: the given mode, the cursor at 0, nothing
// buffered or named, and storage of its own (not a window on a primary).
void VyFile::StartOpening(unsigned mode) {
    // m_data, m_size, m_start and m_writeBack are left for each open to set.
    m_mode = mode;
    m_cursor = 0;
    m_writeFill = 0;
    m_primaryOwned = false;
    ReleaseNameAndBuffer();
}

// Back to the closed state; m_archive is left alone here and cleared by CloseFile's archive
// branch.
void VyFile::ResetFields() {
    ReleaseNameAndBuffer();
    m_data = nullptr;
    m_size = 0;
    m_cursor = 0;
    m_start = 0;
    m_mode = 0;
    m_writeFill = 0;
    m_writeBack = nullptr;
    m_primaryOwned = false;
}

VyResult VyFile::CloseFile() {
    if (m_primaryOwned) {  // a window owns nothing of its primary
        ResetFields();
        return VyResultOk;
    }
    // Errors are collected in result rather than returned at once, so every later step still runs
    // and the fields are reset at the end.
    VyResult result = VyResultOk;
    if (m_mode & VyFileModeArchive) {
        result = CloseArchiveObject();
        m_archive = nullptr;
    } else if ((m_mode & VyFileModeDisk) && !IsMemoryUsed()) {
        if (m_data == nullptr) {
            VyFE_WriteLogEntry("FEHLER: Datei wurde nie geöffnet.\t\t\tVyFile.CloseFile");
            ResetFields();  // a failed open may have left its name copy behind
            return VyResultError;
        }
        if (FlushWriteBuffer() != VyResultOk) result = VyResultError;
        if (!VyPlatform::CloseStream(static_cast<VyFileHandle>(m_data))) result = VyResultError;
        // A read-write handle closed here must not be closed again by the write-back below.
        if (m_writeBack == m_data) m_writeBack = nullptr;
        m_data = nullptr;
    }
    // Only a block the file owns is freed; a caller's block from OpenMemory without copy stays.
    if ((m_mode & VyFileModeCopy) && IsMemoryUsed()) {
        if ((m_mode & VyFileModeReadWrite) && m_writeBack != nullptr) {
            // Rewrite the disk file from its first byte with the whole content.
            const bool written = VyPlatform::SeekStream(m_writeBack, 0) &&
                                 VyPlatform::WriteStream(m_writeBack, m_data, m_size) == m_size;
            // The write-back handle is closed even when the write failed, and either failure is
            // logged.
            if (!VyPlatform::CloseStream(m_writeBack) || !written) {
                VyFE_WriteLogEntry(vyfe::msg::kWriteFailedAtClose);
                result = VyResultError;
            }
            m_writeBack = nullptr;
        }
        std::free(m_data);
    }
    ResetFields();
    return result;
}

VyResult VyFile::CloseFile(void* pOut) {
    VYFE_FAIL_IF(pOut == nullptr, VyResultError,
                 "FEHLER: Der Rückgabespeicher wurde nicht gesetzt.\t\t\tVyFile.CloseFile");
    // A disk-backed file is brought into memory first, so the copy never
    // reads from the handle as if it were the content.
    if (!IsMemoryUsed() && m_data != nullptr && CopyToMemory() == VyResultError) {
        // When the copy fails the file is still closed, so nothing stays open after the error.
        CloseFile();
        return VyResultError;
    }
    if (IsMemoryUsed() && m_data != nullptr)
        std::memcpy(pOut, static_cast<const unsigned char*>(m_data) + m_start, m_size);
    // The window's m_size bytes from m_start were copied to pOut first, which must hold that many;
    // only then are the storage freed and the fields reset.
    return CloseFile();
}

namespace {

std::string ResourceIdText(const char* nameOrType) {
    // A numeric id is shown as its digits, text as it is.
    if (VyPlatform::IsResourceNumber(nameOrType)) return std::to_string(VyPlatform::ResourceNumber(nameOrType));
    return nameOrType;
}

}  // namespace

VyResult VyFile::CloseFile(HINSTANCE hModule, char* pcResourceName, char* pcResourceType) {
    VYFE_FAIL_IF(hModule == nullptr, VyResultError,
                 "FEHLER: Das Handle 'hModule' weist auf Null.\t\t\tVyFile.CloseFile");
    VYFE_FAIL_IF(pcResourceName == nullptr, VyResultError,
                 "FEHLER: Das Handle 'pcResourceName' weist auf Null.\t\t\tVyFile.CloseFile");
    VYFE_FAIL_IF(pcResourceType == nullptr, VyResultError,
                 "FEHLER: Das Handle 'pcResourceType' weist auf Null.\t\t\tVyFile.CloseFile");
    // The names are turned into text before any check so every message below can show them.
    const std::string name = ResourceIdText(pcResourceName);
    const std::string type = ResourceIdText(pcResourceType);
    const VyPlatform::ResourceBlock* resource = VyPlatform::FindResource(hModule, pcResourceName, pcResourceType);
    VYFE_FAIL_IF(resource == nullptr, VyResultError,
                 "FEHLER: Die angegebene Ressource '%s: %s' kann nicht gefunden werden.\t\t\tVyFile.CloseFile",
                 name.c_str(), type.c_str());
    void* target = VyPlatform::LockResource(resource);
    VYFE_FAIL_IF(target == nullptr, VyResultError,
                 "FEHLER: Die angegebene Ressource '%s: %s' kann nicht geladen werden.\t\t\tVyFile.CloseFile",
                 name.c_str(), type.c_str());
    // The resource must hold the whole content; a larger one keeps its bytes past m_size.
    VYFE_FAIL_IF(VyPlatform::SizeofResource(resource) < m_size, VyResultError,
                 "FEHLER: Die Ressource '%s: %s' ist zu klein für %d Bytes.\t\t\tVyFile.CloseFile", name.c_str(),
                 type.c_str(), static_cast<int>(m_size));
    // Unlike CloseFile(pOut), a failed copy returns without closing, so the file stays open.
    if (!IsMemoryUsed() && m_data != nullptr && CopyToMemory() == VyResultError) return VyResultError;
    // The window's bytes go into the locked resource memory from its first byte, then the file is
    // closed.
    if (m_data != nullptr) std::memcpy(target, static_cast<const unsigned char*>(m_data) + m_start, m_size);
    return CloseFile();
}

VyResult VyFile::CloseFile(char* password, unsigned short format) {
    // A window onto an archive object takes its mode bits but is no object:
    // it stores nothing and releases nothing of the object's.
    if ((m_mode & VyFileModeArchive) && !IsSubFile()) return CloseArchiveObject(password, format);
    // Anything else is logged with a warning and closed as usual; Ok is returned whatever that
    // close reports.
    VyFE_WriteLogEntry(
        "WARNUNG: Die Datei ist nicht aus einem Archiv, und kann nicht formatiert werden.\t\t\tVyFile.CloseFile");
    CloseFile();
    return VyResultOk;
}
