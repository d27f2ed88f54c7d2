#pragma once
// Reads a least-significant-bit-first bit stream through a 64-bit buffer.
// Bytes beyond the end read as zero; Exhausted() tells whether any bit that
// was consumed lay beyond the end, so a decoder can reject a short block.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vyfe::codec {

class LsbBitReader {
public:
    LsbBitReader(const uint8_t* begin, const uint8_t* end) : pos_(begin), end_(end) {}

    // Tops the buffer up to at least 56 bits.
    void Refill() {
        if (end_ - pos_ >= 8) {
            uint64_t word;
            std::memcpy(&word, pos_, sizeof word);  // little-endian host
            buf_ |= word << avail_;
            pos_ += (63 - avail_) >> 3;
            avail_ |= 56;
        } else {
            RefillTail();
        }
    }

    uint64_t Peek() const { return buf_; }

    void Consume(unsigned count) {
        buf_ >>= count;
        avail_ -= count;
    }

    // Reads `count` bits (count <= 32 after a Refill).
    uint32_t Take(unsigned count) {
        const uint32_t value = static_cast<uint32_t>(buf_ & ((uint64_t{1} << count) - 1));
        Consume(count);
        return value;
    }

    unsigned TakeBit() {
        if (avail_ == 0) Refill();
        const unsigned bit = static_cast<unsigned>(buf_ & 1u);
        Consume(1);
        return bit;
    }

    // True when at least 8 real input bytes are still unread (fast path).
    bool HasFastInput() const { return end_ - pos_ >= 8; }

    // True when a consumed bit lay beyond the end of the input.
    bool Exhausted() const { return padBits_ > avail_; }

private:
    void RefillTail() {
        while (avail_ <= 56) {
            uint64_t byte = 0;
            if (pos_ < end_)
                byte = *pos_++;
            else
                padBits_ += 8;
            buf_ |= byte << avail_;
            avail_ += 8;
        }
    }

    const uint8_t* pos_;
    const uint8_t* end_;
    uint64_t buf_ = 0;
    unsigned avail_ = 0;
    uint64_t padBits_ = 0;  // zero bits appended beyond the end (the newest ones)
};

}  // namespace vyfe::codec
