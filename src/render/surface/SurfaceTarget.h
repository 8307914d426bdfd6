#pragma once

// What the surface pixel loops draw into: one locked 16- or 32-bit surface seen
// as a pointer, a pitch and a pixel layout, plus what the display device adds
// to it (the channels' bit counts and shifts, the saturation tables and the
// red-high flag). The loops know nothing else of surfaces, so they run as well
// on plain memory as on the display's surfaces.

#include <cstdint>
#include <vector>

#include "render/Color.h"

namespace Lumo {

class NativeDisplay;

namespace SurfaceDraw {

// One colour channel of the surface layout. The saturation table has
// 2 x (2^bits - 1) + 1 entries, entry i = min(i, 2^bits - 1), so the sum of
// two channel values saturates with one read.
struct SurfaceChannel {
    uint32_t mMask = 0;
    int mBits = 0;
    int mShift = 0;
    const int* mSaturate = nullptr;
};

struct SurfaceTarget {
    uint8_t* mPixels = nullptr;  // first pixel of the locked surface
    int mPitch = 0;              // bytes from one row to the next
    int mWidth = 0;              // the image's size; the anti-aliased line reads it
    int mHeight = 0;
    int mBitsPerPixel = 0;  // 16 or 32; the loops draw nothing at other depths
    SurfaceChannel mRed;
    SurfaceChannel mGreen;
    SurfaceChannel mBlue;
    // The display's red mask lies above its green mask and the green above the
    // blue: only then do the packed 5-6-5, 5-5-5 and 32-bit lanes apply.
    bool mRedHigh = false;

    bool IsDrawable() const {
        return mPixels != nullptr && (mBitsPerPixel == 16 || mBitsPerPixel == 32);
    }
    bool Is16() const { return mBitsPerPixel == 16; }
    bool Is565() const { return mBitsPerPixel == 16 && mGreen.mMask == 0x7E0; }
    bool Is555() const { return mBitsPerPixel == 16 && mGreen.mMask == 0x3E0; }

    uint16_t* Row16(int y) const {
        return reinterpret_cast<uint16_t*>(mPixels + static_cast<std::ptrdiff_t>(y) * mPitch);
    }
    uint32_t* Row32(int y) const {
        return reinterpret_cast<uint32_t*>(mPixels + static_cast<std::ptrdiff_t>(y) * mPitch);
    }
};

// The saturation table of a channel of the given bit count.
std::vector<int> MakeSaturationTable(int bits);

// The red-high test on a set of masks.
inline bool IsRedHigh(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    return redMask > greenMask && greenMask > blueMask;
}

// Owns three saturation tables for a display format, for callers that have no
// display device at hand (tools, tests, benchmarks).
class SaturationTables {
public:
    explicit SaturationTables(const NativeDisplay& display);
    const int* Red() const { return mRed.data(); }
    const int* Green() const { return mGreen.data(); }
    const int* Blue() const { return mBlue.data(); }

private:
    std::vector<int> mRed;
    std::vector<int> mGreen;
    std::vector<int> mBlue;
};

// A channel described by its mask alone: bit count and shift from the mask,
// and a process-wide saturation table of that bit count.
SurfaceChannel ChannelFromMask(uint32_t mask);

// A target over pixels laid out as the display describes them; the channel
// masks, bit counts and shifts come from the display, the tables from the caller.
SurfaceTarget MakeTarget(uint8_t* pixels, int pitch, int width, int height,
                         const NativeDisplay& display, const int* redSaturate,
                         const int* greenSaturate, const int* blueSaturate);

// Colour channels limited to 0..255: colours are not clamped where they are
// made, and a channel above 255 would index past a saturation table.
inline Color ClampColor(const Color& color) {
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    return Color(clamp(color.mRed), clamp(color.mGreen), clamp(color.mBlue), clamp(color.mAlpha));
}

// Spreads a 16-bit pixel so that green lies in the upper half and red and blue
// in the lower half with gaps between them, and folds such a word back.
inline uint32_t Spread565(uint32_t x) {
    return (x | (x << 16)) & 0x7E0F81Fu;
}
inline uint32_t Spread555(uint32_t x) {
    return (x | (x << 16)) & 0x3E07C1Fu;
}
inline uint16_t Fold(uint32_t y) {
    return static_cast<uint16_t>(y | (y >> 16));
}

}  // namespace SurfaceDraw
}  // namespace Lumo
