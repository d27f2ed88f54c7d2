// Compressed single files ("VyFF1"): a 24-byte header and the content, coded
// and/or encrypted. Saving writes this form only when it pays off; reading
// opens plain files as well.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyArchiveManager.h>
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>
#include <VyFileEngine/VyHash.h>
#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/archive/VyArchiveFormat.h"
#include "fileengine/archive/VyStoredContent.h"
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyLogMessages.h"
#include "fileengine/util/VyLogSafeName.h"
#include "fileengine/util/VyText.h"

#include <cstdlib>
#include <cstring>

using namespace vyfe::archive;

namespace {

// Six bytes, the terminating zero included, compared with memcmp at the very start of a file; a
// file without them is opened as a plain file.
constexpr char kCompressedMagic[6] = {'V', 'y', 'F', 'F', '1', '\0'};
// 6 magic bytes + 4 stored size + 2 format + 4 decoded size + 8 checksum = 24 bytes.
constexpr uint32_t kCompressedHeaderSize = 24;

// In-memory form only: the fields are written one by one at fixed offsets, so struct padding never
// reaches the file.
struct CompressedHeader {
    uint32_t storedSize;
    uint16_t format;
    uint32_t decodedSize;
    uint64_t checksum;
};

// The 64-bit checksum is split into its low word at offset 16 and its high word at offset 20.
void EncodeCompressedHeader(const CompressedHeader& h, uint8_t out[kCompressedHeaderSize]) {
    std::memcpy(out, kCompressedMagic, 6);
    WriteU32(out + 6, h.storedSize);
    WriteU16(out + 10, h.format);
    WriteU32(out + 12, h.decodedSize);
    WriteU32(out + 16, static_cast<uint32_t>(h.checksum));
    WriteU32(out + 20, static_cast<uint32_t>(h.checksum >> 32));
}

// Fails only on a wrong magic; no size is checked here, so OpenCompressedFile must test every
// field before trusting it.
bool DecodeCompressedHeader(const uint8_t in[kCompressedHeaderSize], CompressedHeader* h) {
    if (std::memcmp(in, kCompressedMagic, 6) != 0) return false;
    h->storedSize = ReadU32(in + 6);
    h->format = ReadU16(in + 10);
    h->decodedSize = ReadU32(in + 12);
    h->checksum = static_cast<uint64_t>(ReadU32(in + 16)) | (static_cast<uint64_t>(ReadU32(in + 20)) << 32);
    return true;
}

// The header keeps the format as the caller gave it, the encrypted bit
// included; only the coder bits go when coding did not pay. The coder that
// ran is the one the reader picks from these bits (Huffman before LZJ).
uint16_t HeaderFormat(unsigned short format, bool coded) {
    constexpr unsigned short kCoderBits = VyFormatHuffman | VyFormatLZJ;
    // Example: a request for Huffman with a password whose coding did not pay is stored with only
    // the encrypted bit, so the reader decrypts without decoding.
    return coded ? format : static_cast<uint16_t>(format & ~kCoderBits);
}

void ShowDamaged() { VyFE_MessageBox("Die Datei ist beschädigt worden!", "Katastrophe", VyMessageBoxOk); }

// Names over 255 characters are refused, not truncated, so the copy and its terminator always fit
// the 256-byte buffer. The caller's text stays untouched, because the name is later cut in place.
bool CopyName(const char* name, char work[256]) {
    VYFE_FAIL_IF(std::strlen(name) > 255, false, "FEHLER: Der Name '%s' ist zu lang.\t\t\tVyFile.OpenFile",
                 VyLogSafeName(name).c_str());
    std::strcpy(work, name);
    VyFE_ValidePathSyntax(work);
    return true;
}

// A target that could not be written completely is removed: a cut file
// would pass for a plain one when read back.
bool WriteTarget(const char* path, const void* headerBytes, uint32_t headerSize, const void* data, uint32_t size) {
    // An existing target is truncated and replaced.
    VyFileHandle out = VyPlatform::OpenStream(path, VyPlatform::OpenMode::CreateTruncate);
    if (out == nullptr) return false;
    // A header size of zero writes no header, which is how plain files are written.
    bool ok = headerSize == 0 || VyPlatform::WriteStream(out, headerBytes, headerSize) == headerSize;
    ok = ok && (size == 0 || VyPlatform::WriteStream(out, data, size) == size);
    // The stream is closed even after a failed write, and a failing close also counts as a failed
    // target.
    ok = VyPlatform::CloseStream(out) && ok;
    if (!ok) VyPlatform::DeleteFile(path);
    return ok;
}

}  // namespace

VyResult VyFile::OpenCompressedFile(const char* name, bool verify) {
    VYFE_FAIL_IF(name == nullptr, VyResultError, vyfe::msg::kNullFileName);
    char work[256];
    if (!CopyName(name, work)) return VyResultError;
    StartOpening(VyFileModeDisk);

    char* object = nullptr;
    char* password = nullptr;
    // Cuts work in place at the backslash before an object name and at the question mark before a
    // password, leaving object and password pointing into work.
    VyFE_ExtractFilesetthings(work, &object, &password);
    const VyLogSafeName shownName(name);
    if (object != nullptr) {
        VyFE_WriteLogEntry(vyfe::msg::kOpeningFromArchive, shownName.c_str());
        // The read bit makes OpenVYAObject take its read branch, where the archive fills this
        // file.
        m_mode = VyFileModeDisk | VyFileModeRead;
        const VyResult result = OpenVYAObject(work, object, password);
        if (result == VyResultOk && m_data == nullptr) return VyResultError;
        return result;
    }

    VyFE_WriteLogEntry(vyfe::msg::kOpeningFile, shownName.c_str());
    uint8_t headerBytes[kCompressedHeaderSize];
    CompressedHeader header{};
    uint64_t length = 0;
    // A missing file, one shorter than 24 bytes, or one without the magic takes the plain path
    // below.
    VyFileHandle probe = VyPlatform::OpenStream(work, VyPlatform::OpenMode::Read);
    const bool compressed = probe != nullptr &&
                            VyPlatform::ReadStream(probe, headerBytes, sizeof headerBytes) == sizeof headerBytes &&
                            DecodeCompressedHeader(headerBytes, &header);
    if (probe != nullptr) {
        // length is the whole file size, header included; reaching here with a valid header means
        // it is at least 24, so length - 24 cannot wrap.
        VyPlatform::SeekStreamToEnd(probe);
        length = VyPlatform::TellStream(probe);
    }
    if (!compressed) {
        if (probe != nullptr) VyPlatform::CloseStream(probe);
        m_mode = VyFileModeDisk | VyFileModeRead;
        // The probe is closed first and the raw file is opened again by name.
        const VyResult result = OpenRawFile(work);
        if (result != VyResultOk) VyFE_WriteLogEntry(vyfe::msg::kNotOpenableRaw, shownName.c_str());
        return result;
    }

    // The content becomes a memory file, so it cannot be longer than one may be;
    // refused before anything is allocated for it.
    if (header.decodedSize > VyFileMaxMemorySize) {
        VyPlatform::CloseStream(probe);
        VyFE_WriteLogEntry(
            "FEHLER: Die Datei '%s' ist zu groß (%u Bytes entpackt, höchstens 1GB).\t\t\tVyFile.OpenFile",
            shownName.c_str(), static_cast<unsigned>(header.decodedSize));
        ResetFields();
        return VyResultError;
    }
    // the header must describe what the file really holds
    const bool coded = (header.format & (VyFormatHuffman | VyFormatLZJ)) != 0;
    // Stored bytes must fit behind the header, and uncoded content must be exactly as long as its
    // decoded form. Example: a 100-byte file whose header names 80 stored bytes fails, because 80
    // > 100 - 24 = 76.
    const bool sizesFit =
        header.storedSize <= length - kCompressedHeaderSize && (coded || header.storedSize == header.decodedSize);
    // At least one byte is allocated, so empty stored content still gets a non-null buffer; a null
    // here means failure.
    auto* stored =
        sizesFit ? static_cast<uint8_t*>(std::malloc(header.storedSize != 0 ? header.storedSize : 1)) : nullptr;
    // The probe sits at the end after the size query, so it is moved back to the first byte after
    // the header.
    const bool read = stored != nullptr && VyPlatform::SeekStream(probe, kCompressedHeaderSize) &&
                      VyPlatform::ReadStream(probe, stored, header.storedSize) == header.storedSize;
    VyPlatform::CloseStream(probe);
    if (!read) {
        std::free(stored);
        VyFE_WriteLogEntry("FEHLER: Die Datei '%s' ist beschädigt worden!\t\t\tVyFile.OpenFile", shownName.c_str());
        ShowDamaged();
        ResetFields();
        return VyResultError;
    }
    // A null result is treated as damage, whether from a bad password or from bad coded data.
    uint8_t* content = DecodeStoredBytes(stored, header.storedSize, header.decodedSize, header.format, password);
    if (content == nullptr) {
        ShowDamaged();
        ResetFields();
        return VyResultError;
    }
    m_name = VyCopyText(work);
    // The decoded block is owned by the file and released at its close.
    m_mode = VyFileModeMemory | VyFileModeCopy;
    m_start = 0;
    m_size = header.decodedSize;
    m_data = content;
    // On a checksum mismatch the fields are kept, so the file stays open with its decoded content
    // while the call reports an error.
    if (verify && VyFE_CreateHash64(content, static_cast<int>(header.decodedSize)) != header.checksum) {
        ShowDamaged();
        return VyResultError;
    }
    return VyResultOk;
}

VyResult VyFile::CloseFile(const char* target, unsigned short format) {
    VYFE_FAIL_IF(target == nullptr, VyResultError, "FEHLER: Es wurde keine Zieldatei angegeben.\t\t\tVyFile.CloseFile");
    char work[256];
    if (!CopyName(target, work)) return VyResultError;
    char* object = nullptr;
    char* password = nullptr;
    VyFE_ExtractFilesetthings(work, &object, &password);
    // Content that is not yet in memory is copied there first, so content can point into a single
    // block at m_start.
    if (!IsMemoryUsed() && m_data != nullptr) CopyToMemory();
    // Without data, an empty literal lets the writers get a valid pointer together with m_size.
    const uint8_t* content =
        m_data != nullptr ? static_cast<const uint8_t*>(m_data) + m_start : reinterpret_cast<const uint8_t*>("");

    if (object != nullptr) {
        VyResult stored = VyResultError;
        VyArchiveManager& manager = VyArchiveManager::Instance();
        if (VyArchive* archive = manager.OpenArchive(work)) {
            // A password given in the name always adds the encrypted bit to the archive object's
            // format.
            const unsigned short withPassword = password != nullptr ? VyFormatEncrypted : 0;
            stored = archive->WriteFile(object, password, content, m_size,
                                        static_cast<unsigned short>(format | withPassword));
            const VyResult given = manager.CloseArchive(archive);
            // A write error takes precedence over a close error.
            if (stored == VyResultOk) stored = given;
        }
        // The file is closed even when storing failed; its own result is returned only when
        // storing succeeded.
        const VyResult closed = CloseFile();
        return stored != VyResultOk ? stored : closed;
    }

    // A password forces the compressed form even for format 0, so encrypted content always carries
    // a header.
    if (password != nullptr) format |= VyFormatEncrypted;
    bool written = false;
    if (format == 0) {
        written = WriteTarget(work, nullptr, 0, content, m_size);
    } else {
        StoredContent stored;
        // The header size is passed with the content, so whether coding pays off is judged against
        // the 24 bytes it adds.
        stored.Code(content, m_size, format, kCompressedHeaderSize);
        // Coding gave nothing and no encryption is needed, so the content is written plain,
        // without a header.
        if (!stored.Coded() && password == nullptr) {
            written = WriteTarget(work, nullptr, 0, content, m_size);
        } else {
            CompressedHeader header{};
            // The checksum covers the decoded content before coding and encryption, which is what
            // the reader's verify step hashes.
            header.checksum = VyFE_CreateHash64(content, static_cast<int>(m_size));
            if (password != nullptr) stored.Encrypt(password);
            // The size is taken after encryption.
            header.storedSize = stored.Size();
            header.format = HeaderFormat(format, stored.Coded());
            header.decodedSize = m_size;
            uint8_t headerBytes[kCompressedHeaderSize];
            EncodeCompressedHeader(header, headerBytes);
            written = WriteTarget(work, headerBytes, sizeof headerBytes, stored.Bytes(), stored.Size());
        }
    }
    // The file is closed before a write failure is reported; a failed write overrides the close
    // result.
    const VyResult closed = CloseFile();
    VYFE_FAIL_IF(!written, VyResultError,
                 "FEHLER: Die Zieldatei '%s' kann nicht geschrieben werden.\t\t\tVyFile.CloseFile", work);
    return closed;
}
