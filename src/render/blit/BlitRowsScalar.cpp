// The reference row loops of the blits, one pixel at a time, written the way the
// formulas read. The vector loops must give exactly these pixels.

#include <algorithm>

#include "render/PixelBlend.h"
#include "render/blit/BlitRows.h"

namespace Lumo {
namespace BlitRows {

namespace {

using PixelBlend::Blue;
using PixelBlend::Green;
using PixelBlend::Red;

// The additive blits' clamp table holds min(i, 255) at entry i.
uint32_t AddClamped(uint32_t d, uint32_t added) {
    // Two bytes sum to at most 510, so nothing wraps; 200 + 100 = 300 and clamps to 255.
    return std::min(d + added, 255u);
}

// Each color channel is added and clamped on its own, so a saturating channel never carries into
// its neighbor, and d's alpha byte passes through unchanged.
uint32_t AddPixel(uint32_t d, uint32_t ar, uint32_t ag, uint32_t ab) {
    return (d & 0xFF000000) | (AddClamped(Red(d), ar) << 16) | (AddClamped(Green(d), ag) << 8) |
           AddClamped(Blue(d), ab);
}

void Copy(uint32_t* dest, const uint32_t* src, int count) {
    std::copy(src, src + count, dest);
}

// Alpha 255 copies the source pixel and alpha 0 leaves the destination as it is. Otherwise the
// weights a and 256 - a sum to 256, so >> 8 divides them out, and the result is made opaque.
void BlendOpaqueWhite(uint32_t* dest, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        const uint32_t a = p >> 24;
        if (a == 255) {
            dest[i] = p;
        } else if (a != 0) {
            const uint32_t d = dest[i];
            const uint32_t keep = 256 - a;
            const uint32_t r = (Red(d) * keep + Red(p) * a) >> 8;
            const uint32_t g = (Green(d) * keep + Green(p) * a) >> 8;
            // Blue floors each term on its own while red and green floor the sum: with both
            // channels 1 and a = 128, red is (128 + 128) >> 8 = 1 but blue is 0 + 0 = 0.
            const uint32_t b = ((Blue(d) * keep) >> 8) + ((Blue(p) * a) >> 8);
            dest[i] = 0xFF000000 | (r << 16) | (g << 8) | b;
        }
    }
}

void OverWhite(uint32_t* dest, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        const uint32_t a = p >> 24;
        if (a != 0) {
            dest[i] = PixelBlend::OverPixelBlit(dest[i], p, a);
        }
    }
}

void OverTinted(uint32_t* dest, const uint32_t* src, int count, const Tint& tint) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        // The source alpha combined with the tint's alpha; when it comes out 0, the destination
        // pixel stays as it was.
        const uint32_t s = PixelBlend::Div255((p >> 24) * tint.mAlpha);
        if (s == 0) {
            continue;
        }
        const uint32_t d = dest[i];
        const PixelBlend::OverWeights w = PixelBlend::Over(d >> 24, s);
        const uint32_t keep = 256 - w.mWeight;
        const uint32_t r = (((Red(p) * tint.mRed * w.mWeight) >> 8) + Red(d) * keep) >> 8;
        const uint32_t g = (((Green(p) * tint.mGreen * w.mWeight) >> 8) + Green(d) * keep) >> 8;
        const uint32_t b = (((Blue(p) * tint.mBlue * w.mWeight) >> 8) + Blue(d) * keep) >> 8;
        // The written alpha is the one Over returned.
        dest[i] = (w.mAlpha << 24) | (r << 16) | (g << 8) | b;
    }
}

void AddWhite(uint32_t* dest, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        dest[i] = AddPixel(dest[i], Red(p), Green(p), Blue(p));
    }
}

void AddWhiteAlpha(uint32_t* dest, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        const uint32_t a = p >> 24;
        // Scales each channel by the source alpha over 256, so even alpha 255 turns a channel of
        // 255 into 254 before the add.
        dest[i] = AddPixel(dest[i], (Red(p) * a) >> 8, (Green(p) * a) >> 8, (Blue(p) * a) >> 8);
    }
}

void AddTinted(uint32_t* dest, const uint32_t* src, int count, const AddFactors& k) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        dest[i] = AddPixel(dest[i], (Red(p) * k.mRed) >> 8, (Green(p) * k.mGreen) >> 8,
                           (Blue(p) * k.mBlue) >> 8);
    }
}

void AddTintedAlpha(uint32_t* dest, const uint32_t* src, int count, const AddFactors& k) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        const uint32_t a = p >> 24;
        // Channel, factor and alpha go through a single shift by 16; with channel 255, factor 256
        // and alpha 255, the product 16646400 shifts down to 254.
        dest[i] = AddPixel(dest[i], (Red(p) * k.mRed * a) >> 16, (Green(p) * k.mGreen * a) >> 16,
                           (Blue(p) * k.mBlue * a) >> 16);
    }
}

}  // namespace

// The entries fill the Kernels fields by position, the name first and then the eight row loops, in
// one function-local static.
const Kernels& Scalar() {
    static const Kernels kernels = {
        "scalar", Copy,          BlendOpaqueWhite, OverWhite,      OverTinted,
        AddWhite, AddWhiteAlpha, AddTinted,        AddTintedAlpha,
    };
    return kernels;
}

}  // namespace BlitRows
}  // namespace Lumo
