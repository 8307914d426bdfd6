#pragma once

#include <array>
#include <cstdint>

namespace Lumo {

class SmoothedTexels;

// One corner of a triangle as the span routines receive it: destination position
// and texture position in 16.16 fixed point (the texture position in texels), the
// colour channels in 8.16. Pixel centres lie on whole destination coordinates;
// texel centres lie half a texel in. A corner's texture position may lie far
// beyond the texture (what is drawn of it is clamped to its edges), so it has
// 64 bits.
struct SpanVertex {
    int32_t mX = 0;
    int32_t mY = 0;
    int64_t mU = 0;
    int64_t mV = 0;
    int32_t mAlpha = 0;
    int32_t mRed = 0;
    int32_t mGreen = 0;
    int32_t mBlue = 0;
};

// The source picture of a textured triangle: straight-alpha ARGB rows, row
// length = width. Texture positions are clamped to the picture's last texel
// (mMaxU = (width - 1) in 16.16, mMaxV likewise), so edge samples never leave it.
struct SpanTexture {
    const uint32_t* mPixels = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int32_t mMaxU = 0;
    int32_t mMaxV = 0;
    // Optional: per row the columns [first, end) outside which every texel is
    // clear (two entries a row), so that blending rows can skip the clear
    // texels, which change no pixel.
    const int32_t* mRowSpans = nullptr;
    // Optional: the texture's bilinear samples kept between draws, which the
    // vector row loops read instead of sampling where a row lets them (see
    // SmoothedTexels.h); the scalar reference always samples.
    SmoothedTexels* mSmoothed = nullptr;
};

// The tint of a triangle, channels 0..255.
struct SpanColor {
    int mAlpha = 255;
    int mRed = 255;
    int mGreen = 255;
    int mBlue = 255;
};

// The destination pixels a triangle may touch: columns [mLeft, mRight), rows
// [mTop, mBottom), inside the destination.
struct SpanBounds {
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;
};

// Fills the destination pixels whose centres lie inside the triangle (top-left
// fill rule, so triangles that share an edge never draw a pixel twice) and
// inside `bounds`. The caller has clipped the triangle to the bounds, but in
// floats: a corner cut from an edge millions of pixels long can land pixels
// outside them, so the routine keeps its rows and spans to the bounds too.
// Only the pixels inside `drawn` (within `bounds`) are written, each exactly as
// filling all of `bounds` writes it: every row is walked from where it starts
// in `bounds`, so a triangle can be drawn again piece by piece.
using TriangleSpanRoutine = void (*)(const SpanVertex& a, const SpanVertex& b, const SpanVertex& c,
                                     uint32_t* destination, int rowBytes, const SpanBounds& bounds,
                                     const SpanBounds& drawn, const SpanTexture& texture,
                                     const SpanColor& color);

// Bits of an index into TriangleSpanTable.
namespace TriangleSpanFlag {
enum : int {
    Linear = 0x01,        // bilinear sampling instead of nearest texel
    Tinted = 0x02,        // texels multiplied by the constant colour
    VertexColors = 0x04,  // texels multiplied by the interpolated vertex colours
    Blended = 0x08,       // mixed into the destination by the texel's alpha
    Textured = 0x10,
    Dest888 = 0x20,  // 32-bit destination whose alpha byte is ignored
    Dest565 = 0x40,
    Dest555 = 0x60,
    Additive = 0x80,  // added to the destination, clamped at 255
};
}

constexpr int kTriangleSpanTableSize = 256;

// Routines for every textured combination on the two 32-bit destinations;
// untextured and 16-bit entries are null and draw nothing.
extern const std::array<TriangleSpanRoutine, kTriangleSpanTableSize> TriangleSpanTable;

}  // namespace Lumo
