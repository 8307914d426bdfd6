/*
 * Converts ARGB colours to and from packed pixel formats described by channel masks, and
 * implements system-memory surfaces and the device that creates them. A surface must be unlocked
 * and not lost for blits and fills, while Lock hands out its raw rows. Blt resolves null
 * rectangles and the clip, then passes the rectangles to CopyRect, which either copies rows
 * directly or stretches by nearest pixel. SurfaceDevice holds weak references to every surface it
 * creates, both to total the video-memory use against its budget and to mark every live surface
 * lost at once.
 */
#include "platform/display/Surface.h"

#include <algorithm>
#include <cstring>

namespace Lumo::Platform {

// Counts the zero bits below the lowest set bit, so 0xF800 gives 11; a zero mask gives 0.
int MaskShift(uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Width of the lowest run of set bits in the mask: 0xF800 shifts down to 0x1F and gives 5.
int MaskBits(uint32_t mask) {
    mask >>= MaskShift(mask);
    int bits = 0;
    while (mask & 1u) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

namespace {

// Keeps the top bits of an 8-bit value: 0xFF into mask 0xF800 keeps 5 bits, 0xFF >> 3 = 0x1F,
// shifted to 0xF800. Channels wider than 8 bits are not widened.
uint32_t PackChannel(uint32_t value8, uint32_t mask) {
    const int bits = MaskBits(mask);
    if (bits == 0) {
        return 0;
    }
    return ((value8 >> (8 - std::min(bits, 8))) << MaskShift(mask)) & mask;
}

// Moves the channel back to the top of 8 bits with the low bits zero, so 5-bit 0x1F becomes 0xF8,
// not 0xFF.
uint32_t UnpackChannel(uint32_t pixel, uint32_t mask) {
    const int bits = MaskBits(mask);
    if (bits == 0) {
        return 0;
    }
    return (((pixel & mask) >> MaskShift(mask)) << (8 - std::min(bits, 8))) & 0xFF;
}

}  // namespace

DisplayRect DisplayRect::Intersect(const DisplayRect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    // A disjoint or touching pair gives a zero-size rectangle at the larger left and top, which
    // IsEmpty reports.
    if (right <= left || bottom <= top) {
        return {left, top, 0, 0};
    }
    return {left, top, right - left, bottom - top};
}

uint32_t PackPixel(const PixelFormat& format, uint32_t argb) {
    return PackChannel((argb >> 16) & 0xFF, format.redMask) |
           PackChannel((argb >> 8) & 0xFF, format.greenMask) |
           PackChannel(argb & 0xFF, format.blueMask) | PackChannel(argb >> 24, format.alphaMask);
}

// Alpha is always 255 here, whatever the format's alpha mask holds.
uint32_t UnpackPixel(const PixelFormat& format, uint32_t pixel) {
    return 0xFF000000u | (UnpackChannel(pixel, format.redMask) << 16) |
           (UnpackChannel(pixel, format.greenMask) << 8) | UnpackChannel(pixel, format.blueMask);
}

// Negative sizes become 0. The pitch rounds up to 4 bytes: width 3 at 16 bits gives 6 + 3 = 9,
// masked to 8. The buffer has four extra bytes past the last row.
Surface::Surface(int width, int height, const PixelFormat& format, bool videoMemory)
    : mWidth(std::max(width, 0)),
      mHeight(std::max(height, 0)),
      mPitch((std::max(width, 0) * format.BytesPerPixel() + 3) & ~3),
      mFormat(format),
      mVideoMemory(videoMemory),
      mPixels(static_cast<size_t>(mPitch) * mHeight + 4, 0) {}

DisplayResult Surface::Lock(SurfaceLock& lock) {
    // A lost surface reports kSurfaceLost even when it is also locked.
    if (mLost) {
        return DisplayError::kSurfaceLost;
    }
    if (mLocked) {
        return DisplayError::kSurfaceBusy;
    }
    mLocked = true;
    lock.bits = mPixels.data();
    lock.pitch = mPitch;
    lock.width = mWidth;
    lock.height = mHeight;
    lock.format = mFormat;
    return DisplayError::kOk;
}

DisplayResult Surface::Unlock() {
    if (!mLocked) {
        return DisplayError::kNotLocked;
    }
    mLocked = false;
    return DisplayError::kOk;
}

bool Surface::GetSourceColorKey(uint32_t& key) const {
    if (!mColorKey) {
        return false;
    }
    key = *mColorKey;
    return true;
}

// Only 16-bit formats read two bytes; every other format reads four. x and y are not checked
// against the size.
uint32_t Surface::GetPixel(int x, int y) const {
    const uint8_t* row = Row(y);
    if (mFormat.bitsPerPixel == 16) {
        uint16_t value;
        std::memcpy(&value, row + x * 2, 2);
        return value;
    }
    uint32_t value;
    std::memcpy(&value, row + x * 4, 4);
    return value;
}

void Surface::SetPixel(int x, int y, uint32_t pixel) {
    uint8_t* row = Row(y);
    if (mFormat.bitsPerPixel == 16) {
        const uint16_t value = static_cast<uint16_t>(pixel);
        std::memcpy(row + x * 2, &value, 2);
    } else {
        std::memcpy(row + x * 4, &pixel, 4);
    }
}

DisplayResult Surface::Blt(const DisplayRect* destRect, Surface& source, const DisplayRect* srcRect,
                           bool useSourceKey) {
    const DisplayRect whole{0, 0, mWidth, mHeight};
    const DisplayRect sourceWhole{0, 0, source.mWidth, source.mHeight};
    DisplayRect dest = destRect ? *destRect : whole;
    DisplayRect src = srcRect ? *srcRect : sourceWhole;
    // The source rectangle must always lie inside the source surface, clip or not.
    if (dest.IsEmpty() || src.IsEmpty() || !sourceWhole.Contains(src)) {
        return DisplayError::kInvalidRect;
    }
    if (mClip) {
        // Clip the destination and take the same share off the source.
        const DisplayRect clipped = dest.Intersect(mClip->Intersect(whole));
        if (clipped.IsEmpty()) {
            return DisplayError::kOk;
        }
        // The source is cut by the same proportion as the destination. With dest {-20, 0, 100,
        // 50}, src {0, 0, 50, 25} and the surface as clip, clipped is {0, 0, 80, 50}, so left 20
        // moves src.x by 20 * 50 / 100 = 10 and the width becomes 80 * 50 / 100 = 40.
        const int64_t left = clipped.x - dest.x;
        const int64_t top = clipped.y - dest.y;
        // std::max keeps at least one source pixel when the scaled share rounds down to zero.
        const DisplayRect srcClipped{
            src.x + static_cast<int>(left * src.width / dest.width),
            src.y + static_cast<int>(top * src.height / dest.height),
            std::max(1, static_cast<int>(int64_t{clipped.width} * src.width / dest.width)),
            std::max(1, static_cast<int>(int64_t{clipped.height} * src.height / dest.height))};
        dest = clipped;
        src = srcClipped;
    } else if (!whole.Contains(dest)) {
        return DisplayError::kInvalidRect;
    }
    return CopyRect(dest, source, src, useSourceKey);
}

DisplayResult Surface::BltFast(int x, int y, Surface& source, const DisplayRect& srcRect,
                               bool useSourceKey) {
    const DisplayRect dest{x, y, srcRect.width, srcRect.height};
    const DisplayRect whole{0, 0, mWidth, mHeight};
    const DisplayRect sourceWhole{0, 0, source.mWidth, source.mHeight};
    // No clipping: any part of the destination outside this surface refuses the whole blit.
    if (dest.IsEmpty() || !whole.Contains(dest) || !sourceWhole.Contains(srcRect)) {
        return DisplayError::kInvalidRect;
    }
    return CopyRect(dest, source, srcRect, useSourceKey);
}

DisplayResult Surface::CopyRect(const DisplayRect& dest, Surface& source, const DisplayRect& src,
                                bool useSourceKey) {
    // Checks run in order: lost, then locked, then mismatched format, each returning its own error
    // before any pixel changes.
    if (mLost || source.mLost) {
        return DisplayError::kSurfaceLost;
    }
    if (mLocked || source.mLocked) {
        return DisplayError::kSurfaceBusy;
    }
    if (!(source.mFormat == mFormat)) {
        return DisplayError::kInvalidPixelFormat;
    }
    uint32_t key = 0;
    const bool keyed = useSourceKey && source.GetSourceColorKey(key);
    const int bytes = mFormat.BytesPerPixel();
    const bool sameSize = dest.width == src.width && dest.height == src.height;
    // The row memcpy needs different surfaces, because memcpy on overlapping rows of one surface
    // is not defined.
    if (sameSize && !keyed && &source != this) {
        for (int row = 0; row < dest.height; ++row) {
            std::memcpy(Row(dest.y + row) + dest.x * bytes, source.Row(src.y + row) + src.x * bytes,
                        static_cast<size_t>(dest.width) * bytes);
        }
        return DisplayError::kOk;
    }
    // Overlapping copies within one surface and keyed or stretched copies go
    // pixel by pixel through a copy of the source rows.
    std::vector<uint32_t> sourceRect(static_cast<size_t>(src.width) * src.height);
    for (int row = 0; row < src.height; ++row) {
        for (int column = 0; column < src.width; ++column) {
            sourceRect[static_cast<size_t>(row) * src.width + column] =
                source.GetPixel(src.x + column, src.y + row);
        }
    }
    for (int row = 0; row < dest.height; ++row) {
        // Nearest pixel by integer division: a source of height 2 stretched to 4 reads rows 0, 0,
        // 1, 1.
        const int sy = static_cast<int>(int64_t{row} * src.height / dest.height);
        for (int column = 0; column < dest.width; ++column) {
            const int sx = static_cast<int>(int64_t{column} * src.width / dest.width);
            const uint32_t pixel = sourceRect[static_cast<size_t>(sy) * src.width + sx];
            if (keyed && pixel == key) {
                continue;
            }
            SetPixel(dest.x + column, dest.y + row, pixel);
        }
    }
    return DisplayError::kOk;
}

DisplayResult Surface::Fill(const DisplayRect* rect, uint32_t pixel) {
    if (mLost) {
        return DisplayError::kSurfaceLost;
    }
    if (mLocked) {
        return DisplayError::kSurfaceBusy;
    }
    const DisplayRect whole{0, 0, mWidth, mHeight};
    // The rectangle is trimmed to the surface and the clip rectangle is ignored; a rectangle
    // outside the surface fills nothing.
    const DisplayRect area = rect ? rect->Intersect(whole) : whole;
    for (int row = 0; row < area.height; ++row) {
        for (int column = 0; column < area.width; ++column) {
            SetPixel(area.x + column, area.y + row, pixel);
        }
    }
    return DisplayError::kOk;
}

DisplayResult Surface::Restore() {
    // A surface that is not lost keeps its pixels; only a lost one is cleared.
    if (mLost) {
        std::fill(mPixels.begin(), mPixels.end(), 0);
        mLost = false;
    }
    return DisplayError::kOk;
}

SurfaceDevice::SurfaceDevice(const PixelFormat& displayFormat) : mDisplayFormat(displayFormat) {}

DisplayResult SurfaceDevice::CreateSurface(int width, int height, bool videoMemory,
                                           SurfacePtr& surface) {
    return CreateSurface(width, height, mDisplayFormat, videoMemory, surface);
}

DisplayResult SurfaceDevice::CreateSurface(int width, int height, const PixelFormat& format,
                                           bool videoMemory, SurfacePtr& surface) {
    // Resetting first means every failure below leaves the caller with null.
    surface.reset();
    if (width <= 0 || height <= 0 || (format.bitsPerPixel != 16 && format.bitsPerPixel != 32)) {
        return DisplayError::kInvalidParams;
    }
    // Dropping expired entries keeps mMade to surfaces still owned somewhere, so the budget and
    // LoseAllSurfaces see only live ones.
    mMade.erase(std::remove_if(mMade.begin(), mMade.end(),
                               [](const std::weak_ptr<Surface>& s) { return s.expired(); }),
                mMade.end());
    if (videoMemory && mVideoBudget >= 0) {
        int64_t used = 0;
        for (const auto& weak : mMade) {
            if (SurfacePtr live = weak.lock(); live && live->InVideoMemory()) {
                // Counts pitch times height of each live video surface, without the four extra
                // bytes.
                used += int64_t{live->Pitch()} * live->Height();
            }
        }
        // The same 4-byte pitch rounding the constructor uses, so the request is measured as the
        // surface will be counted later.
        const int64_t wanted = int64_t{(width * format.BytesPerPixel() + 3) & ~3} * height;
        if (used + wanted > mVideoBudget) {
            return DisplayError::kOutOfVideoMemory;
        }
    }
    surface = std::make_shared<Surface>(width, height, format, videoMemory);
    // A surface created lost is still recorded and counted against the budget, and Restore makes
    // it usable.
    if (mLoseNew) {
        surface->MarkLost();
    }
    mMade.push_back(surface);
    return DisplayError::kOk;
}

void SurfaceDevice::LoseAllSurfaces() {
    for (const auto& weak : mMade) {
        if (SurfacePtr live = weak.lock()) {
            live->MarkLost();
        }
    }
}

}  // namespace Lumo::Platform
