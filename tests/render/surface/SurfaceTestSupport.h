#pragma once

// A surface in plain memory for the surface pixel loops: a display format
// (32-bit, 5-6-5 or 5-5-5), its saturation tables and rows padded past the
// width, so that a loop stepping by the width instead of the pitch shows.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/MemoryImage.h"
#include "render/NativeDisplay.h"
#include "render/surface/SurfaceLoops.h"

namespace SurfaceTest {

enum class Layout { Rgb32, Rgb565, Rgb555 };

inline std::string LayoutName(Layout layout) {
    switch (layout) {
        case Layout::Rgb32:
            return "Rgb32";
        case Layout::Rgb565:
            return "Rgb565";
        case Layout::Rgb555:
            return "Rgb555";
    }
    return "?";
}

inline Lumo::NativeDisplay MakeDisplay(Layout layout) {
    Lumo::NativeDisplay d;
    switch (layout) {
        case Layout::Rgb32:
            d.mRGBBits = 32;
            d.mRedMask = 0xFF0000;
            d.mGreenMask = 0xFF00;
            d.mBlueMask = 0xFF;
            d.mRedBits = d.mGreenBits = d.mBlueBits = 8;
            d.mRedShift = 16;
            d.mGreenShift = 8;
            d.mBlueShift = 0;
            break;
        case Layout::Rgb565:
            d.mRGBBits = 16;
            d.mRedMask = 0xF800;
            d.mGreenMask = 0x7E0;
            d.mBlueMask = 0x1F;
            d.mRedBits = 5;
            d.mGreenBits = 6;
            d.mBlueBits = 5;
            d.mRedShift = 11;
            d.mGreenShift = 5;
            d.mBlueShift = 0;
            break;
        case Layout::Rgb555:
            d.mRGBBits = 16;
            d.mRedMask = 0x7C00;
            d.mGreenMask = 0x3E0;
            d.mBlueMask = 0x1F;
            d.mRedBits = d.mGreenBits = d.mBlueBits = 5;
            d.mRedShift = 10;
            d.mGreenShift = 5;
            d.mBlueShift = 0;
            break;
    }
    return d;
}

class TestSurface {
public:
    static constexpr uint8_t kPadding = 0xA5;

    TestSurface(Layout layout, int width, int height)
        : mDisplay(MakeDisplay(layout)),
          mTables(mDisplay),
          mWidth(width),
          mHeight(height),
          mBytes(mDisplay.mRGBBits / 8),
          mPitch(width * mBytes + 12),
          mPixels(static_cast<size_t>(mPitch) * height, 0) {
        for (int y = 0; y < height; ++y) {
            for (int i = width * mBytes; i < mPitch; ++i) {
                mPixels[static_cast<size_t>(y) * mPitch + i] = kPadding;
            }
        }
    }

    Lumo::SurfaceDraw::SurfaceTarget Target() {
        return Lumo::SurfaceDraw::MakeTarget(mPixels.data(), mPitch, mWidth, mHeight, mDisplay,
                                             mTables.Red(), mTables.Green(), mTables.Blue());
    }
    const Lumo::NativeDisplay& Display() const { return mDisplay; }
    bool Is16() const { return mBytes == 2; }

    uint32_t Get(int x, int y) const {
        const uint8_t* p = mPixels.data() + static_cast<size_t>(y) * mPitch + x * mBytes;
        if (mBytes == 2) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    void Set(int x, int y, uint32_t value) {
        uint8_t* p = mPixels.data() + static_cast<size_t>(y) * mPitch + x * mBytes;
        if (mBytes == 2) {
            const uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(p, &v, 2);
        } else {
            std::memcpy(p, &value, 4);
        }
    }
    void FillAll(uint32_t value) {
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                Set(x, y, value);
            }
        }
    }
    // The bytes past each row's last pixel are never written.
    bool PaddingIntact() const {
        for (int y = 0; y < mHeight; ++y) {
            for (int i = mWidth * mBytes; i < mPitch; ++i) {
                if (mPixels[static_cast<size_t>(y) * mPitch + i] != kPadding) {
                    return false;
                }
            }
        }
        return true;
    }
    // The pixel packed from an ARGB colour, each channel keeping its top bits.
    uint32_t Pack(uint32_t argb) const {
        const Lumo::NativeDisplay& f = mDisplay;
        return ((((argb >> 16) & 0xFF) >> (8 - f.mRedBits)) << f.mRedShift) |
               ((((argb >> 8) & 0xFF) >> (8 - f.mGreenBits)) << f.mGreenShift) |
               (((argb & 0xFF) >> (8 - f.mBlueBits)) << f.mBlueShift);
    }
    uint32_t RedOf(uint32_t p) const { return (p & mDisplay.mRedMask) >> mDisplay.mRedShift; }
    uint32_t GreenOf(uint32_t p) const { return (p & mDisplay.mGreenMask) >> mDisplay.mGreenShift; }
    uint32_t BlueOf(uint32_t p) const { return (p & mDisplay.mBlueMask) >> mDisplay.mBlueShift; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

private:
    Lumo::NativeDisplay mDisplay;
    Lumo::SurfaceDraw::SaturationTables mTables;
    int mWidth;
    int mHeight;
    int mBytes;
    int mPitch;
    std::vector<uint8_t> mPixels;
};

// A memory image (no application) holding the given pixels.
inline std::unique_ptr<Lumo::MemoryImage> MakeImage(const std::vector<uint32_t>& pixels, int width,
                                                    int height) {
    auto image = std::make_unique<Lumo::MemoryImage>(nullptr);
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

// The blit source view of a memory image for one display, with the run-length
// table the loop needs (alpha runs or additive runs).
inline Lumo::SurfaceDraw::BlitSource SourceOf(Lumo::MemoryImage& image,
                                              const Lumo::NativeDisplay& display,
                                              bool additiveRuns) {
    Lumo::SurfaceDraw::BlitSource s;
    image.UpdateTransparencyFlags();
    s.mWidth = image.mWidth;
    s.mHeight = image.mHeight;
    s.mNative = image.GetNativeAlphaData(&display);
    s.mRunLengths = additiveRuns ? image.GetRLAdditiveData(&display) : image.GetRLAlphaData();
    s.mIndices = image.mColorIndices;
    s.mPalette = image.mColorTable;
    s.mArgb = image.mColorTable ? nullptr : image.AccessPixels();
    s.mHasTrans = image.mHasTrans;
    return s;
}

}  // namespace SurfaceTest
