#pragma once
// Carry-propagating 32-bit range encoder (31-bit top, bottom at 2^23, 7
// extra bits). A byte that might still receive a carry is held back as the
// pending byte, and a run of 0xFF bytes after it as a deferred count. The
// output is bounded: once it would reach `capacity` bytes the encoder fails,
// which is the coder's signal to store the input plain.
#include "fileengine/codec/arith/ArithFormat.h"

#include <cstdint>
#include <cstring>

namespace vyfe::codec::arith {

class RangeEncoder {
public:
    RangeEncoder(uint8_t* out, uint32_t written, uint32_t capacity)
        : out_(out), written_(written), capacity_(capacity) {}

    // Codes one symbol with cumulative count `cum` and count `freq`, where
    // `unit` = range / total for the current range.
    bool Encode(uint32_t cum, uint32_t freq, uint32_t unit) {
        low_ += cum * unit;
        range_ = freq * unit;
        while (range_ <= kBottomValue) {
            if (!ShiftOut()) return false;
        }
        return true;
    }

    uint32_t Range() const { return range_; }

    // Writes the final bytes; false when they do not fit below capacity.
    bool Flush() {
        const uint32_t t = low_ >> kShiftBits;
        if (t <= 0xFF) {
            if (!EmitWithRun(pending_, 0xFF)) return false;
        } else {
            if (!EmitWithRun(static_cast<uint8_t>(pending_ + 1), 0x00)) return false;
        }
        return Emit(static_cast<uint8_t>(t));
    }

    uint32_t Written() const { return written_; }

private:
    bool ShiftOut() {
        if (range_ == 0) return false;  // a symbol without count cannot be coded
        if (low_ < 0xFFu << kShiftBits) {
            if (!EmitWithRun(pending_, 0xFF)) return false;
            pending_ = static_cast<uint8_t>(low_ >> kShiftBits);
        } else if (low_ >= kTopValue) {
            if (!EmitWithRun(static_cast<uint8_t>(pending_ + 1), 0x00)) return false;
            pending_ = static_cast<uint8_t>(low_ >> kShiftBits);
        } else {
            ++deferred_;
        }
        range_ <<= 8;
        low_ = (low_ & (kBottomValue - 1)) << 8;
        return written_ < capacity_;
    }

    bool Emit(uint8_t byte) {
        if (written_ >= capacity_) return false;
        out_[written_++] = byte;
        return written_ < capacity_;
    }

    bool EmitWithRun(uint8_t first, uint8_t fill) {
        if (!Emit(first)) return false;
        if (deferred_ == 0) return true;
        if (deferred_ >= capacity_ - written_) return false;
        std::memset(out_ + written_, fill, deferred_);
        written_ += deferred_;
        deferred_ = 0;
        return true;
    }

    uint8_t* out_;
    uint32_t written_;
    uint32_t capacity_;
    uint32_t low_ = 0;
    uint32_t range_ = kTopValue;
    uint8_t pending_ = 0;
    uint32_t deferred_ = 0;
};

}  // namespace vyfe::codec::arith
