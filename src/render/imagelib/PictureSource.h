#pragma once

#include <cstddef>
#include <cstdint>

namespace ImageLib {

// A little-endian 16-bit field of a picture header.
inline int ReadLe16(const uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8);
}

// The bytes of one picture file as the readers see them. Every reader decodes
// from this interface only, so a picture opened through the pak file layer and
// a picture already in memory take exactly the same decoding path.
class PictureSource {
public:
    virtual ~PictureSource() = default;

    // Reads up to count bytes at the current position and advances past them;
    // answers the number read (fewer only at the end or on a read error).
    virtual size_t Read(void* destination, size_t count) = 0;
    // Moves to an absolute byte position; false when that is not possible.
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t Tell() = 0;
    // Total size in bytes, or -1 when it cannot be told.
    virtual int64_t Size() = 0;
};

// A picture held in memory (the caller keeps the bytes alive).
class MemoryPictureSource : public PictureSource {
public:
    MemoryPictureSource(const void* data, size_t size)
        : mData(static_cast<const uint8_t*>(data)), mSize(size) {}

    size_t Read(void* destination, size_t count) override;
    bool Seek(int64_t position) override;
    int64_t Tell() override { return static_cast<int64_t>(mPosition); }
    int64_t Size() override { return static_cast<int64_t>(mSize); }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
};

}  // namespace ImageLib
