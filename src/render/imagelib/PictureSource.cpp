/*
 * Serves reads and seeks from a caller-owned memory block.
 */
#include "render/imagelib/PictureSource.h"

#include <algorithm>
#include <cstring>

namespace ImageLib {

size_t MemoryPictureSource::Read(void* destination, size_t count) {
    // Seek never moves mPosition past mSize, so this cannot underflow; at the end it is zero.
    const size_t available = mSize - mPosition;
    const size_t taken = std::min(count, available);
    if (taken > 0) {
        std::memcpy(destination, mData + mPosition, taken);
        mPosition += taken;
    }
    return taken;
}

bool MemoryPictureSource::Seek(int64_t position) {
    if (position < 0 || static_cast<uint64_t>(position) > mSize) {
        return false;
    }
    mPosition = static_cast<size_t>(position);
    return true;
}

}  // namespace ImageLib
