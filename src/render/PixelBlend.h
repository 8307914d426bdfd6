#pragma once

// Integer helpers of the software pixel loops. Each replaces a division by a
// multiply and shift that gives exactly the same result over the whole range
// the loops use (checked exhaustively by the tests), so no pixel loop divides.

#include <array>
#include <cstdint>

namespace Lumo {
namespace PixelBlend {

// The colour channels of a 0xAARRGGBB pixel.
inline uint32_t Red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline uint32_t Green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline uint32_t Blue(uint32_t p) {
    return p & 0xFF;
}

// floor(x / 255) for 0 <= x < 65535 (the loops pass at most 255 x 255).
inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// kReciprocal[d] = floor(2^32 / d) + 1, so (n * kReciprocal[d]) >> 32 = floor(n / d)
// for 0 <= n < 2^16 and 1 <= d <= 255.
inline constexpr std::array<uint64_t, 256> MakeReciprocals() {
    std::array<uint64_t, 256> table{};
    for (uint64_t d = 1; d < 256; ++d) {
        table[d] = (uint64_t{1} << 32) / d + 1;
    }
    return table;
}
inline constexpr std::array<uint64_t, 256> kReciprocal = MakeReciprocals();

// floor(n / d) for 0 <= n < 2^16, 1 <= d <= 255.
inline uint32_t DivSmall(uint32_t n, uint32_t d) {
    return static_cast<uint32_t>((n * kReciprocal[d]) >> 32);
}

// The alpha-over blend of a colour with effective alpha s (1..255) into a
// destination of alpha da:
//   A = da + floor((255 - da) * s / 255)     new alpha
//   g = floor(s * 255 / A)                    weight of the colour, 0..255
//   channel = floor((d * (256 - g) + c * g) / 256)
struct OverWeights {
    uint32_t mAlpha;
    uint32_t mWeight;
};

inline OverWeights Over(uint32_t da, uint32_t s) {
    const uint32_t alpha = da + Div255((255 - da) * s);
    return {alpha, DivSmall(s * 255, alpha)};
}

// Mixes an RGB colour into a destination pixel with the alpha-over blend, each
// channel rounded down once. s must be 1..255.
inline uint32_t OverPixel(uint32_t dest, uint32_t red, uint32_t green, uint32_t blue, uint32_t s) {
    const OverWeights w = Over(dest >> 24, s);
    const uint32_t keep = 256 - w.mWeight;
    const uint32_t r = (((dest >> 16) & 0xFF) * keep + red * w.mWeight) >> 8;
    const uint32_t g = (((dest >> 8) & 0xFF) * keep + green * w.mWeight) >> 8;
    const uint32_t b = ((dest & 0xFF) * keep + blue * w.mWeight) >> 8;
    return (w.mAlpha << 24) | (r << 16) | (g << 8) | b;
}

// As OverPixel, with the blits' rounding: blue is the sum of two separately
// rounded-down terms.
inline uint32_t OverPixelBlit(uint32_t dest, uint32_t src, uint32_t s) {
    const OverWeights w = Over(dest >> 24, s);
    const uint32_t keep = 256 - w.mWeight;
    const uint32_t r = (((dest >> 16) & 0xFF) * keep + ((src >> 16) & 0xFF) * w.mWeight) >> 8;
    const uint32_t g = (((dest >> 8) & 0xFF) * keep + ((src >> 8) & 0xFF) * w.mWeight) >> 8;
    const uint32_t b = (((dest & 0xFF) * keep) >> 8) + (((src & 0xFF) * w.mWeight) >> 8);
    return (w.mAlpha << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace PixelBlend
}  // namespace Lumo
