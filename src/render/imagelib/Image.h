#pragma once

#include <cstdint>
#include <memory>

namespace ImageLib {

// Largest picture any reader accepts, in pixels (and per side). Headers come from
// files we do not control; the caps keep a forged size from asking for gigabytes
// before the first pixel is read.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 25;
constexpr int kMaxPictureSide = 32768;

// The picture library's plain record: width x height pixels 0xAARRGGBB, rows from
// the top, owned by the record. The readers make it, the image loading turns it
// into images, the writers store it.
class Image {
public:
    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Gives the record width x height pixels, all 0 (transparent black). False,
    // leaving the record empty, when either side is not positive or the size
    // exceeds the caps above.
    bool Allocate(int width, int height);
    // The same with the pixels left unset, for a reader that writes every one
    // of them before it hands the record on.
    bool AllocateForOverwrite(int width, int height);

    // A record of its own with the same pixels; null when there is no memory
    // for it (or the record is empty).
    std::unique_ptr<Image> Copy() const;

    // Hands the pixels to the caller and leaves the record empty: width x height
    // words and one spare word after them (where an image keeps its guard).
    std::unique_ptr<uint32_t[]> TakePixels();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetPixels() { return mBits.get(); }
    const uint32_t* GetPixels() const { return mBits.get(); }

    static bool IsAcceptableSize(int64_t width, int64_t height);

private:
    bool Reserve(int width, int height);

    int mWidth = 0;
    int mHeight = 0;
    // width x height + 1 words: an image takes them over without a copy.
    std::unique_ptr<uint32_t[]> mBits;
};

// Pays the load current on this thread for a decoded picture of width x
// height pixels before a reader makes them (Lumo::DataLoad::PayMade); true
// outside every load. False when the load refuses it: the reader then makes
// nothing and fails as for a file it cannot read.
bool PayForPicture(int64_t width, int64_t height);

}  // namespace ImageLib
