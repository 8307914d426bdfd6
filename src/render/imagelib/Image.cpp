/*
 * Manages the pixel storage of an Image. Reserve empties the record, checks the caps and allocates
 * width x height words plus one spare without throwing. Allocate, AllocateForOverwrite and Copy
 * build on Reserve, and PayForPicture charges the thread's current data load before a reader
 * allocates.
 */
#include "render/imagelib/Image.h"

#include <algorithm>
#include <new>
#include <utility>

#include "data/DataLoad.h"

namespace ImageLib {

bool Image::IsAcceptableSize(int64_t width, int64_t height) {
    // Each side is at most 32768, so the product fits in 64 bits before it is checked against the
    // pixel cap.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

bool Image::Reserve(int width, int height) {
    // The record is emptied first, so every failure below leaves it with no pixels and zero size.
    mBits.reset();
    mWidth = 0;
    mHeight = 0;
    if (!IsAcceptableSize(width, height)) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // With nothrow, an allocation failure gives null and a false answer instead of an exception.
    mBits.reset(new (std::nothrow) uint32_t[count + 1]);
    if (!mBits) {
        return false;
    }
    mWidth = width;
    mHeight = height;
    return true;
}

bool Image::Allocate(int width, int height) {
    if (!Reserve(width, height)) {
        return false;
    }
    std::fill_n(mBits.get(), static_cast<size_t>(width) * static_cast<size_t>(height) + 1, 0u);
    return true;
}

bool Image::AllocateForOverwrite(int width, int height) {
    return Reserve(width, height);
}

std::unique_ptr<Image> Image::Copy() const {
    auto copy = std::make_unique<Image>();
    if (!copy->AllocateForOverwrite(mWidth, mHeight)) {
        return nullptr;
    }
    std::copy_n(mBits.get(), static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight),
                copy->mBits.get());
    return copy;
}

std::unique_ptr<uint32_t[]> Image::TakePixels() {
    mWidth = 0;
    mHeight = 0;
    return std::move(mBits);
}

bool PayForPicture(int64_t width, int64_t height) {
    Lumo::DataLoad* load = Lumo::CurrentDataLoad();
    if (load == nullptr) {
        return true;
    }
    if (!Image::IsAcceptableSize(width, height)) {
        return false;
    }
    const auto pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Four bytes per pixel: a 100 x 100 picture pays 40,000 bytes.
    return load->PayMade(Lumo::Made::Pictures, pixels * sizeof(uint32_t));
}

}  // namespace ImageLib
