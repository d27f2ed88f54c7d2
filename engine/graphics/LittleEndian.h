/*
 * Assembles multi-byte integers from byte arrays, lowest byte first, whatever the host's byte
 * order.
 */
#pragma once
// Little-endian field reads from file headers.
#include <cstdint>

// The bytes promote to int before the shift, so the high byte is not lost.
inline uint16_t ReadU16LE(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

inline uint32_t ReadU32LE(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The signed forms reinterpret the same bits: bytes FF FF give -1.
inline int16_t ReadI16LE(const uint8_t* bytes) { return static_cast<int16_t>(ReadU16LE(bytes)); }

inline int32_t ReadI32LE(const uint8_t* bytes) { return static_cast<int32_t>(ReadU32LE(bytes)); }
