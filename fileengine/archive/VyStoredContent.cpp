/*
 * Prepares the bytes an object is stored as and turns stored bytes back into content. A
 * StoredContent either borrows the caller's content or owns a buffer made by a coder or by the
 * copy Encrypt makes, so Code must run before Encrypt, which then ciphers the coded bytes. Code
 * keeps a coder result only when it is short enough, and otherwise falls back through DropCoding
 * to the content itself. CodeForStorage hashes, codes and encrypts in that order.
 * DecodeStoredBytes reverses the steps, decrypting in place, decoding, and consuming its input.
 */
#include "fileengine/archive/VyStoredContent.h"

#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyFormat.h>
#include <VyFileEngine/VyHash.h>
#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyResult.h>

#include "fileengine/codec/cipher/ObjectCipher.h"

#include <cstdlib>
#include <cstring>

namespace vyfe::archive {
namespace {

constexpr unsigned short kCoderBits = VyFormatHuffman | VyFormatLZJ;
// The coder bits plus the spare bit, all cleared together when the content stays uncoded.
constexpr unsigned short kCoderAndSpareBits = 0x0E;

}  // namespace

StoredContent::~StoredContent() { Release(); }

void StoredContent::Release() {
    if (owned_ != nullptr) _VyFE_Free(owned_);
    owned_ = nullptr;
}

bool StoredContent::Code(const void* content, uint32_t size, unsigned short format, uint32_t minimumGain) {
    // Any buffer from an earlier call is freed before the fields are overwritten.
    Release();
    content_ = content;
    contentSize_ = size;
    bytes_ = static_cast<const uint8_t*>(content);
    size_ = size;
    flags_ = format;
    coded_ = false;
    if ((format & kCoderBits) == 0) {
        DropCoding();  // no coder ran: the spare bit goes with the coder bits
        return true;
    }

    // The compressors take a non-const pointer; the result check below treats getting the input
    // pointer back as no result.
    auto* input = static_cast<unsigned char*>(const_cast<void*>(content));
    uint32_t codedSize = size;
    unsigned char* coded =
        (format & VyFormatHuffman) ? VyHuffmanCompress(input, &codedSize) : VyLZJCompress(input, &codedSize);
    // The sum is taken in 64 bits so that a large minimumGain cannot wrap. For a size of 1000 and
    // a gain of 100, a coded size of 899 is kept and 900 is refused.
    const bool paid = coded != nullptr && coded != input && static_cast<uint64_t>(codedSize) + minimumGain < size;
    if (!paid) {
        // Only a distinct buffer from the coder is freed; an input pointer handed back is the
        // caller's.
        if (coded != nullptr && coded != input) _VyFE_Free(coded);
        DropCoding();
        return true;
    }
    owned_ = coded;
    coded_ = true;
    bytes_ = coded;
    size_ = codedSize;
    // one coder per object: Huffman wins when both bits were asked for
    if (format & VyFormatHuffman) flags_ &= static_cast<unsigned short>(~VyFormatLZJ);
    return true;
}

void StoredContent::DropCoding() {
    Release();
    coded_ = false;
    // This returns to content_, so the caller's content must outlive this object.
    bytes_ = static_cast<const uint8_t*>(content_);
    size_ = contentSize_;
    flags_ &= static_cast<unsigned short>(~kCoderAndSpareBits);
}

bool StoredContent::Encrypt(const char* password) {
    // Borrowed bytes are copied first so that the caller's content is not ciphered; with a size of
    // 0 nothing is copied or ciphered.
    if (owned_ == nullptr && size_ != 0) {
        owned_ = static_cast<uint8_t*>(std::malloc(size_));
        if (owned_ == nullptr) return false;
        std::memcpy(owned_, bytes_, size_);
        bytes_ = owned_;
    }
    if (size_ != 0) vyfe::cipher::CryptObject(owned_, password, static_cast<int32_t>(size_));
    return true;
}

uint8_t* StoredContent::TakeBytes() {
    uint8_t* taken = owned_;
    if (taken == nullptr) {
        // Empty content still yields a non-null one-byte block.
        taken = static_cast<uint8_t*>(std::malloc(size_ != 0 ? size_ : 1));
        if (taken != nullptr && size_ != 0) std::memcpy(taken, bytes_, size_);
    }
    // After the handover this object holds no bytes, and its destructor frees nothing.
    owned_ = nullptr;
    bytes_ = nullptr;
    return taken;
}

bool CodeForStorage(const void* content, uint32_t size, unsigned short format, const char* password,
                    StoredContent* stored, uint64_t* checksum) {
    constexpr unsigned short kAllFormatBits = 0x0F;
    *checksum = VyFE_CreateHash64(content, static_cast<int>(size));
    if (size == 0) format &= static_cast<unsigned short>(~kAllFormatBits);
    stored->Code(content, size, format);
    // The flags are read after Code, so a password encrypts only when the format's encryption bit
    // survived coding.
    return password == nullptr || !(stored->Flags() & VyFormatEncrypted) || stored->Encrypt(password);
}

uint8_t* DecodeStoredBytes(uint8_t* stored, uint32_t storedSize, uint32_t decodedSize, unsigned short flags,
                           const char* password) {
    if (stored == nullptr) return nullptr;
    // Without a password the bytes are decoded as they are.
    if ((flags & VyFormatEncrypted) && password != nullptr)
        vyfe::cipher::CryptObject(stored, password, static_cast<int32_t>(storedSize));
    uint8_t* decoded = nullptr;
    // Huffman is tried before LZJ, the same order Code uses when choosing a coder.
    if (flags & VyFormatHuffman)
        decoded = VyHuffmanDecompress(stored, storedSize, decodedSize);
    else if (flags & VyFormatLZJ)
        decoded = VyLZJDecompress(stored, storedSize, decodedSize);
    else if (storedSize == decodedSize)
        return stored;  // plain: the stored bytes are the content
    // The input is freed whether decoding worked or not; a plain block whose sizes disagree also
    // ends here and yields null.
    std::free(stored);
    return decoded;
}

}  // namespace vyfe::archive
