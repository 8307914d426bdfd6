#pragma once

#include <cstdint>

// Values shared by the display layer's surfaces and its 3D device: results in
// the numbering the display code above reports by name, rectangles and pixel
// formats.
namespace Lumo::Platform {

// Negative is a failure, as the display code above expects; the failure
// values are the ones whose names it prints (DDERR_SURFACELOST and so on).
using DisplayResult = int32_t;

namespace DisplayError {
constexpr DisplayResult kOk = 0;
constexpr DisplayResult kGeneric = static_cast<DisplayResult>(0x80004005u);
constexpr DisplayResult kInvalidParams = static_cast<DisplayResult>(0x80070057u);
constexpr DisplayResult kOutOfMemory = static_cast<DisplayResult>(0x8007000Eu);
constexpr DisplayResult kInvalidPixelFormat = static_cast<DisplayResult>(0x88760091u);
constexpr DisplayResult kInvalidRect = static_cast<DisplayResult>(0x88760096u);
constexpr DisplayResult kNotFound = static_cast<DisplayResult>(0x887600FFu);
constexpr DisplayResult kOutOfVideoMemory = static_cast<DisplayResult>(0x8876017Cu);
constexpr DisplayResult kSurfaceBusy = static_cast<DisplayResult>(0x887601AEu);
constexpr DisplayResult kSurfaceLost = static_cast<DisplayResult>(0x887601C2u);
constexpr DisplayResult kNotLocked = static_cast<DisplayResult>(0x887602A0u);
}  // namespace DisplayError

inline bool Failed(DisplayResult result) {
    return result < 0;
}

struct DisplayRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(const DisplayRect& other) const {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
               other.y + other.height <= y + height;
    }
    DisplayRect Intersect(const DisplayRect& other) const;
    bool operator==(const DisplayRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// A packed RGB pixel layout of 16 or 32 bits; the alpha mask is 0 for the
// display's own surfaces, whose top byte (32 bits) is unused.
struct PixelFormat {
    int bitsPerPixel = 32;
    uint32_t redMask = 0xFF0000;
    uint32_t greenMask = 0xFF00;
    uint32_t blueMask = 0xFF;
    uint32_t alphaMask = 0;

    int BytesPerPixel() const { return bitsPerPixel / 8; }
    bool operator==(const PixelFormat& o) const {
        return bitsPerPixel == o.bitsPerPixel && redMask == o.redMask && greenMask == o.greenMask &&
               blueMask == o.blueMask && alphaMask == o.alphaMask;
    }

    static PixelFormat Rgb32() { return {32, 0xFF0000, 0xFF00, 0xFF, 0}; }
    static PixelFormat Rgb565() { return {16, 0xF800, 0x07E0, 0x001F, 0}; }
    static PixelFormat Rgb555() { return {16, 0x7C00, 0x03E0, 0x001F, 0}; }
};

// A channel mask's lowest set bit, and the width of the run of set bits that
// starts there; both 0 for an empty mask.
int MaskShift(uint32_t mask);
int MaskBits(uint32_t mask);

// Converts between 0xAARRGGBB and a format's packed pixel. Each channel keeps
// its top bits on the way in; on the way out the channel's bits go to the top
// of the byte (a 5-bit 31 reads back as 248) and alpha is 255.
uint32_t PackPixel(const PixelFormat& format, uint32_t argb);
uint32_t UnpackPixel(const PixelFormat& format, uint32_t pixel);

}  // namespace Lumo::Platform
