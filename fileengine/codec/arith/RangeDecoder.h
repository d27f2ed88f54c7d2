#pragma once
// Range decoder matching RangeEncoder. The first coded byte is the encoder's
// initial pending byte and carries nothing; `low` then starts from the next
// byte's upper 7 bits with a range of 2^7 and is renormalised like the
// encoder. The encoder's flush stops after the top byte of its low value, so
// the decoder reads every byte beyond the block as 0xFF: that value lies
// inside the final interval and never leaves the buffer.
#include "fileengine/codec/arith/ArithFormat.h"

#include <cstdint>

namespace vyfe::codec::arith {

class RangeDecoder {
public:
    RangeDecoder(const uint8_t* begin, const uint8_t* end) : pos_(begin), end_(end) {
        NextByte();  // the initial pending byte
        buffer_ = NextByte();
        low_ = buffer_ >> (8 - kExtraBits);
        range_ = 1u << kExtraBits;
        Normalize();
    }

    uint32_t Range() const { return range_; }
    uint32_t Low() const { return low_; }

    void Consume(uint32_t cum, uint32_t freq, uint32_t unit) {
        low_ -= cum * unit;
        range_ = freq * unit;
        Normalize();
    }

private:
    uint8_t NextByte() { return pos_ < end_ ? *pos_++ : 0xFF; }

    void Normalize() {
        while (range_ <= kBottomValue) {
            low_ = (low_ << 8) | ((buffer_ << kExtraBits) & 0xFFu);
            buffer_ = NextByte();
            low_ |= buffer_ >> (8 - kExtraBits);
            range_ <<= 8;
        }
    }

    const uint8_t* pos_;
    const uint8_t* end_;
    uint32_t buffer_ = 0;
    uint32_t low_ = 0;
    uint32_t range_ = 0;
};

}  // namespace vyfe::codec::arith
