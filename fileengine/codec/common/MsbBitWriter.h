#pragma once
// Writes bits from the most significant bit of each byte downwards, as the
// code trees are stored. Trees are small, so bit-at-a-time is enough.
#include <cstdint>

namespace vyfe::codec {

class MsbBitWriter {
public:
    explicit MsbBitWriter(uint8_t* out) : out_(out) {}

    void PutBit(unsigned bit) {
        if (bit)
            out_[bits_ >> 3] |= static_cast<uint8_t>(0x80u >> (bits_ & 7));
        else
            out_[bits_ >> 3] &= static_cast<uint8_t>(~(0x80u >> (bits_ & 7)));
        ++bits_;
    }

    // Writes the low `count` bits of value, most significant first.
    void PutBits(unsigned value, unsigned count) {
        while (count-- > 0) PutBit((value >> count) & 1u);
    }

    uint32_t BitCount() const { return bits_; }

private:
    uint8_t* out_;
    uint32_t bits_ = 0;
};

}  // namespace vyfe::codec
