#pragma once
// Appends bit fields to a byte buffer, least significant bit first: the first
// bit lands in bit 0 of the first byte. Bits gather in a 64-bit accumulator
// that is stored eight bytes at a time, so the buffer needs 8 bytes of slack
// beyond the last byte that receives data.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vyfe::codec {

class LsbBitWriter {
public:
    explicit LsbBitWriter(uint8_t* out) : out_(out) {}

    // Appends the low `count` bits of `bits` (count <= 56; higher bits zero).
    void Put(uint64_t bits, unsigned count) {
        acc_ |= bits << used_;
        used_ += count;
        Spill();
    }

    // Appends a field of any length stored as 64-bit words, word 0 first.
    void PutLong(const uint64_t* words, unsigned count) {
        for (unsigned done = 0; done < count; done += 32) {
            const unsigned take = count - done < 32 ? count - done : 32;
            const uint64_t chunk = (words[done / 64] >> (done % 64)) & ((uint64_t{1} << take) - 1);
            Put(chunk, take);
        }
    }

    // Writes out the last, partial byte (its high bits are zero).
    void Finish() {
        if (used_ > 0) {
            *out_++ = static_cast<uint8_t>(acc_);
            acc_ = 0;
            used_ = 0;
        }
    }

    uint8_t* Position() const { return out_; }

private:
    void Spill() {
        std::memcpy(out_, &acc_, sizeof acc_);  // little-endian host
        const unsigned whole = used_ & ~7u;
        out_ += whole >> 3;
        acc_ = whole == 64 ? 0 : acc_ >> whole;
        used_ &= 7u;
    }

    uint8_t* out_;
    uint64_t acc_ = 0;
    unsigned used_ = 0;
};

}  // namespace vyfe::codec
