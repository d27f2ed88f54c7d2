#pragma once
// Turning content into stored bytes (coded, then encrypted) and back
// (decrypted, then decoded). Shared by archive objects and compressed single
// files, which use the same format bits.
#include <cstdint>

namespace vyfe::archive {

class StoredContent {
public:
    StoredContent() = default;
    ~StoredContent();
    StoredContent(const StoredContent&) = delete;
    StoredContent& operator=(const StoredContent&) = delete;

    const uint8_t* Bytes() const { return bytes_; }
    uint32_t Size() const { return size_; }
    unsigned short Flags() const { return flags_; }
    bool Coded() const { return owned_ != nullptr && coded_; }

    // Codes `size` bytes as `format` asks. A coder result is used only when
    // it is shorter than `minimumGain` bytes below the content; otherwise the
    // coder bits (and bit 0x08) are cleared and the content is kept as is.
    bool Code(const void* content, uint32_t size, unsigned short format, uint32_t minimumGain = 0);
    // Encrypts the stored bytes in place; the caller's content is copied
    // first, so it is never changed. False when memory runs out.
    bool Encrypt(const char* password);
    // Clears the coder bits and goes back to the uncoded content.
    void DropCoding();
    // Hands the stored bytes to the caller as a malloc'd block (a copy when
    // they are still the caller's content); null when memory runs out and
    // there are bytes to hand over.
    uint8_t* TakeBytes();

private:
    void Release();

    const void* content_ = nullptr;
    uint32_t contentSize_ = 0;
    const uint8_t* bytes_ = nullptr;
    uint8_t* owned_ = nullptr;
    uint32_t size_ = 0;
    unsigned short flags_ = 0;
    bool coded_ = false;
};

// Codes content the way an archive stores it: the checksum is taken of the
// content, empty content is neither coded nor encrypted, and the bytes are
// encrypted when a password is given and the format asks for it. False when
// memory runs out.
bool CodeForStorage(const void* content, uint32_t size, unsigned short format, const char* password,
                    StoredContent* stored, uint64_t* checksum);

// Decrypts `stored` in place (when the flags say so) and decodes it. Returns
// a block of decodedSize bytes allocated for the caller, or null when the
// stored bytes are damaged. Takes ownership of `stored` (malloc'd).
uint8_t* DecodeStoredBytes(uint8_t* stored, uint32_t storedSize, uint32_t decodedSize, unsigned short flags,
                           const char* password);

}  // namespace vyfe::archive
