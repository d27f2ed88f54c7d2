#pragma once
// What the image readers read from: an open file positioned at the data to
// decode. Reads are all or nothing, like the file engine's. The readers see
// only this interface, so they decode memory as well as files and need no GL.
#include <cstddef>
#include <cstdint>

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // True when all `byteCount` bytes were read.
    virtual bool Read(void* destination, uint32_t byteCount) = 0;
    // Moves forward by `byteCount` bytes.
    virtual bool Skip(uint32_t byteCount) = 0;
};

// Reads from a block of memory (tests and fuzzing).
class MemoryImageSource : public ImageSource {
public:
    MemoryImageSource(const uint8_t* bytes, size_t size) : bytes(bytes), size(size) {}
    bool Read(void* destination, uint32_t byteCount) override;
    bool Skip(uint32_t byteCount) override;
    size_t Position() const { return position; }

private:
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;
};

// Where the readers send their messages: an error line, and the out-of-memory
// line with the byte count. Either may be empty.
struct ImageDiagnostics {
    void (*reportError)(const char* message) = nullptr;
    void (*reportOutOfMemory)(int byteCount) = nullptr;

    void Error(const char* message) const {
        if (reportError) reportError(message);
    }
    void OutOfMemory(uint64_t byteCount) const {
        if (reportOutOfMemory) reportOutOfMemory(static_cast<int>(byteCount));
    }
};
