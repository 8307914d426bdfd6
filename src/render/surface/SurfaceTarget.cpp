/*
 * Builds what the surface pixel loops read: clamping tables that cap the sum of two channel values
 * at that channel's maximum, channels described by a mask alone, and a SurfaceTarget made from a
 * locked pixel block plus the display's channel layout. MakeTarget stores the table pointers it is
 * given without taking ownership, so those tables must outlive the target. ChannelFromMask instead
 * points into tables that live for the whole process.
 */
#include "render/surface/SurfaceTarget.h"

#include <algorithm>

#include "platform/display/DisplayTypes.h"
#include "render/NativeDisplay.h"

namespace Lumo {
namespace SurfaceDraw {

std::vector<int> MakeSaturationTable(int bits) {
    // Example: with 5 bits, max is 31 and the table has 63 entries; entry 40 reads 31 and entry 20
    // reads 20. With 0 bits there is one entry, 0.
    const int max = (1 << bits) - 1;
    std::vector<int> table(static_cast<size_t>(2 * max + 1));
    for (int i = 0; i <= 2 * max; ++i) {
        table[static_cast<size_t>(i)] = std::min(i, max);
    }
    return table;
}

SurfaceChannel ChannelFromMask(uint32_t mask) {
    // One table per bit count 0..16, built once; C++ makes the initialisation thread-safe.
    static const std::vector<std::vector<int>> tables = [] {
        std::vector<std::vector<int>> all;
        for (int bits = 0; bits <= 16; ++bits) {
            all.push_back(MakeSaturationTable(bits));
        }
        return all;
    }();
    SurfaceChannel channel;
    channel.mMask = mask;
    channel.mShift = Platform::MaskShift(mask);
    channel.mBits = Platform::MaskBits(mask);
    // Masks wider than 16 bits share the 16-bit table. The pointer stays valid because the static
    // vectors are never changed after they are built.
    channel.mSaturate = tables[static_cast<size_t>(std::min(channel.mBits, 16))].data();
    return channel;
}

SaturationTables::SaturationTables(const NativeDisplay& display)
    : mRed(MakeSaturationTable(display.mRedBits)),
      mGreen(MakeSaturationTable(display.mGreenBits)),
      mBlue(MakeSaturationTable(display.mBlueBits)) {}

SurfaceTarget MakeTarget(uint8_t* pixels, int pitch, int width, int height,
                         const NativeDisplay& display, const int* redSaturate,
                         const int* greenSaturate, const int* blueSaturate) {
    SurfaceTarget target;
    target.mPixels = pixels;
    target.mPitch = pitch;
    target.mWidth = width;
    target.mHeight = height;
    target.mBitsPerPixel = display.mRGBBits;
    target.mRed = {display.mRedMask, display.mRedBits, display.mRedShift, redSaturate};
    target.mGreen = {display.mGreenMask, display.mGreenBits, display.mGreenShift, greenSaturate};
    target.mBlue = {display.mBlueMask, display.mBlueBits, display.mBlueShift, blueSaturate};
    // The red-high flag comes from the display's masks, not from its shift values.
    target.mRedHigh = IsRedHigh(display.mRedMask, display.mGreenMask, display.mBlueMask);
    return target;
}

}  // namespace SurfaceDraw
}  // namespace Lumo
