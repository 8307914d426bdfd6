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

// Every layout, for tests run once per layout.
inline std::vector<Layout> AllLayouts() {
    return {Layout::Rgb32, Layout::Rgb565, Layout::Rgb555};
}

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

// Names a test's layout parameter.
struct LayoutParamName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return LayoutName(info.param);
    }
};

// The display format of a layout: bits per pixel, then for red, green and
// blue the mask, its bit count and its shift.
inline Lumo::NativeDisplay MakeDisplay(Layout layout) {
    struct Format {
        int bitsPerPixel;
        uint32_t masks[3];
        int bits[3];
        int shifts[3];
    };
    static const Format kFormats[] = {
        {32, {0xFF0000, 0xFF00, 0xFF}, {8, 8, 8}, {16, 8, 0}},  // Rgb32
        {16, {0xF800, 0x7E0, 0x1F}, {5, 6, 5}, {11, 5, 0}},     // Rgb565
        {16, {0x7C00, 0x3E0, 0x1F}, {5, 5, 5}, {10, 5, 0}},     // Rgb555
    };
    const Format& f = kFormats[static_cast<int>(layout)];
    Lumo::NativeDisplay d;
    d.mRGBBits = f.bitsPerPixel;
    d.mRedMask = f.masks[0];
    d.mGreenMask = f.masks[1];
    d.mBlueMask = f.masks[2];
    d.mRedBits = f.bits[0];
    d.mGreenBits = f.bits[1];
    d.mBlueBits = f.bits[2];
    d.mRedShift = f.shifts[0];
    d.mGreenShift = f.shifts[1];
    d.mBlueShift = f.shifts[2];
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
