#pragma once
// Reads bits from the most significant bit of each byte downwards, never
// past the given end; a read beyond it sets the overrun flag and yields 0.
#include <cstddef>
#include <cstdint>

namespace vyfe::codec {

class MsbBitReader {
public:
    MsbBitReader(const uint8_t* data, size_t size) : data_(data), limit_(uint64_t{size} * 8) {}

    unsigned GetBit() {
        if (pos_ >= limit_) {
            overrun_ = true;
            return 0;
        }
        const unsigned bit = (data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1u;
        ++pos_;
        return bit;
    }

    unsigned GetBits(unsigned count) {
        unsigned value = 0;
        while (count-- > 0) value = (value << 1) | GetBit();
        return value;
    }

    bool Overrun() const { return overrun_; }
    uint64_t BitCount() const { return pos_; }

private:
    const uint8_t* data_;
    uint64_t limit_;
    uint64_t pos_ = 0;
    bool overrun_ = false;
};

}  // namespace vyfe::codec
