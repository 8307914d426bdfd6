#include "render/imagelib/Image.h"

namespace ImageLib {

bool Image::IsAcceptableSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

bool Image::Allocate(int width, int height) {
    mBits.reset();
    mWidth = 0;
    mHeight = 0;
    if (!IsAcceptableSize(width, height)) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    mBits.reset(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
    if (!mBits) {
        return false;
    }
    mWidth = width;
    mHeight = height;
    return true;
}

}  // namespace ImageLib
