/*
 * Reports whether a memory picture's pixel has a nonzero alpha byte, refreshing its transparency
 * flags first; any other picture, or one without transparency, counts as opaque.
 */
#include "render/PixelAlpha.h"

#include "render/MemoryImage.h"

namespace Lumo {

bool IsOpaqueAt(Image& picture, int x, int y) {
    auto* memory = dynamic_cast<MemoryImage*>(&picture);
    if (memory == nullptr) {
        return true;
    }
    memory->UpdateTransparencyFlags();
    if (!memory->mHasTrans && !memory->mHasAlpha) {
        return true;
    }
    if (x < 0 || y < 0 || x >= memory->mWidth || y >= memory->mHeight) {
        return false;
    }
    // With neither a palette nor bits present, the pixels are made before one is read.
    if (memory->mColorTable == nullptr && memory->mBits == nullptr) {
        memory->AccessPixels();
    }
    return (memory->GetSourcePixel(x, y) >> 24) != 0;
}

}  // namespace Lumo
