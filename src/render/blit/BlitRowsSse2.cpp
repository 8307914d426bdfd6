// The blit row loops four pixels at a time with SSE2, which every x86-64
// processor has. The arithmetic is the scalar loops' own, in 16-bit lanes (two
// pixels of four channels per register), so the pixels are bit-identical:
//   - every product channel x weight is at most 255 x 256 and fits 16 bits;
//   - divisions by the out alpha (at most 65025 / 1..255) are done in single
//     precision, whose quotient is exact enough that truncation gives the floor;
//   - blue's two separately rounded terms come from clearing the low byte of
//     each product before the sum (see kBlueApart).
// Groups of four pixels that the formulas leave untouched (all alpha 0) are
// skipped, and in the opaque-destination blit all-opaque groups are copied.

#include "render/blit/BlitRows.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstring>

namespace Lumo {
namespace BlitRows {

namespace {

__m128i Load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
void Store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// mask ? a : b, per bit.
__m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

bool AllSet(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0xFFFF;
}

// Two pixels in 16-bit lanes (b, g, r, a each) with every lane of a pixel
// holding that pixel's alpha.
__m128i SpreadAlpha(__m128i wide) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}

// One 32-bit value per pixel (below 2^16) spread over the four 16-bit lanes of
// its pixel: the low two pixels and the high two.
__m128i SpreadLow(__m128i perPixel) {
    const __m128i both = _mm_or_si128(perPixel, _mm_slli_epi32(perPixel, 16));
    return _mm_unpacklo_epi32(both, both);
}
__m128i SpreadHigh(__m128i perPixel) {
    const __m128i both = _mm_or_si128(perPixel, _mm_slli_epi32(perPixel, 16));
    return _mm_unpackhi_epi32(both, both);
}

// Per 16-bit lane: red and green keep the whole product, blue keeps only the
// high byte, alpha nothing. With this mask applied to both products,
// (x + y) >> 8 is floor((x + y) / 256) for red and green and
// floor(x / 256) + floor(y / 256) for blue, the blits' rounding.
const __m128i kBlueApart =
    _mm_set_epi16(0, -1, -1, static_cast<short>(0xFF00), 0, -1, -1, static_cast<short>(0xFF00));

// Channels of two pixels mixed as (d keep + c weight) >> 8 with the blits'
// blue rounding, alpha lane 0.
__m128i MixBlit(__m128i d, __m128i c, __m128i weight) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
    const __m128i x = _mm_and_si128(_mm_mullo_epi16(d, keep), kBlueApart);
    const __m128i y = _mm_and_si128(_mm_mullo_epi16(c, weight), kBlueApart);
    return _mm_srli_epi16(_mm_add_epi16(x, y), 8);
}

// floor(x / 255) for 0 <= x < 65535 in 32-bit lanes.
__m128i Div255(__m128i x) {
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)),
                          8);
}

// The alpha-over blend's out alpha A = da + floor((255 - da) s / 255) and
// weight g = floor(s 255 / A), per pixel in 32-bit lanes. Lanes where s = 0 are
// left to the caller (their g is meaningless).
void OverWeights(__m128i da, __m128i s, __m128i& outAlpha, __m128i& weight) {
    // Both factors are below 2^8 with zero upper halves, so the 16-bit multiply
    // is the 32-bit product.
    outAlpha =
        _mm_add_epi32(da, Div255(_mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), da), s)));
    const __m128i nonZero = _mm_or_si128(
        outAlpha, _mm_and_si128(_mm_cmpeq_epi32(outAlpha, _mm_setzero_si128()), _mm_set1_epi32(1)));
    const __m128 quotient = _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(s, _mm_set1_epi32(255))),
                                       _mm_cvtepi32_ps(nonZero));
    weight = _mm_cvttps_epi32(quotient);
}

// Runs step over every group of four pixels; the last partial group goes
// through a padded copy (padding pixels are transparent black).
template <typename Step>
void EachGroup(uint32_t* dest, const uint32_t* src, int count, const Step& step) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        step(dest + i, src + i);
    }
    if (i < count) {
        const size_t bytes = static_cast<size_t>(count - i) * sizeof(uint32_t);
        uint32_t d[4] = {};
        uint32_t s[4] = {};
        std::memcpy(d, dest + i, bytes);
        std::memcpy(s, src + i, bytes);
        step(d, s);
        std::memcpy(dest + i, d, bytes);
    }
}

void Copy(uint32_t* dest, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i a = Load(src + i);
        const __m128i b = Load(src + i + 4);
        Store(dest + i, a);
        Store(dest + i + 4, b);
    }
    for (; i < count; ++i) {
        dest[i] = src[i];
    }
}

// The opaque-destination blend needs no weight division, so it works on four
// pixels at once without widening: s & 0x00FF00FF holds blue and red in 16-bit
// lanes, s >> 8 (per 16-bit lane) green and alpha.
void BlendOpaqueWhite(uint32_t* dest, const uint32_t* src, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    // Blue (low lane) keeps the products' high bytes only: the blits' rounding.
    const __m128i blueApart = _mm_set1_epi32(static_cast<int>(0xFFFFFF00));
    const __m128i greenByte = _mm_set1_epi32(0x0000FF00);
    const __m128i opaqueAlpha = _mm_set1_epi32(-16777216);
    EachGroup(dest, src, count, [&](uint32_t* out, const uint32_t* in) {
        const __m128i s = Load(in);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
        if (AllSet(opaque)) {
            Store(out, s);
            return;
        }
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (AllSet(clear)) {
            return;
        }
        const __m128i d = Load(out);
        const __m128i weight = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
        const __m128i redBlue = _mm_srli_epi16(
            _mm_add_epi16(
                _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), keep), blueApart),
                _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(s, lowBytes), weight), blueApart)),
            8);
        const __m128i green =
            _mm_and_si128(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), keep),
                                        _mm_mullo_epi16(_mm_srli_epi16(s, 8), weight)),
                          greenByte);
        const __m128i mixed = _mm_or_si128(_mm_or_si128(redBlue, green), opaqueAlpha);
        Store(out, Select(opaque, s, Select(clear, d, mixed)));
    });
}

void OverWhite(uint32_t* dest, const uint32_t* src, int count) {
    const __m128i zero = _mm_setzero_si128();
    EachGroup(dest, src, count, [&](uint32_t* out, const uint32_t* in) {
        const __m128i s = Load(in);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (AllSet(clear)) {
            return;
        }
        const __m128i d = Load(out);
        __m128i outAlpha, weight;
        OverWeights(_mm_srli_epi32(d, 24), alpha, outAlpha, weight);
        const __m128i lo =
            MixBlit(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), SpreadLow(weight));
        const __m128i hi =
            MixBlit(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), SpreadHigh(weight));
        const __m128i mixed = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_slli_epi32(outAlpha, 24));
        Store(out, Select(clear, d, mixed));
    });
}

void OverTinted(uint32_t* dest, const uint32_t* src, int count, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tintAlpha = _mm_set1_epi32(static_cast<int>(tint.mAlpha));
    const __m128i tints =
        _mm_set_epi16(0, static_cast<short>(tint.mRed), static_cast<short>(tint.mGreen),
                      static_cast<short>(tint.mBlue), 0, static_cast<short>(tint.mRed),
                      static_cast<short>(tint.mGreen), static_cast<short>(tint.mBlue));
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    EachGroup(dest, src, count, [&](uint32_t* out, const uint32_t* in) {
        const __m128i s = Load(in);
        const __m128i effective = Div255(_mm_mullo_epi16(_mm_srli_epi32(s, 24), tintAlpha));
        const __m128i clear = _mm_cmpeq_epi32(effective, zero);
        if (AllSet(clear)) {
            return;
        }
        const __m128i d = Load(out);
        __m128i outAlpha, weight;
        OverWeights(_mm_srli_epi32(d, 24), effective, outAlpha, weight);
        // floor(c t g / 256) as the high half of (c t) x (g 256); then
        // + d (256 - g), the sum below 2^16, and >> 8.
        auto mix = [&](__m128i d16, __m128i s16, __m128i g) {
            const __m128i part = _mm_mulhi_epu16(_mm_mullo_epi16(s16, tints), _mm_slli_epi16(g, 8));
            const __m128i rest = _mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(256), g));
            return _mm_srli_epi16(_mm_add_epi16(part, rest), 8);
        };
        const __m128i lo =
            mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), SpreadLow(weight));
        const __m128i hi =
            mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), SpreadHigh(weight));
        const __m128i mixed = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), rgbMask),
                                           _mm_slli_epi32(outAlpha, 24));
        Store(out, Select(clear, d, mixed));
    });
}

// The clamp table's min(d + added, 255) is the unsigned saturating byte add;
// `added` has alpha 0 so the destination alpha stays.
void AddWhite(uint32_t* dest, const uint32_t* src, int count) {
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    EachGroup(dest, src, count, [&](uint32_t* out, const uint32_t* in) {
        Store(out, _mm_adds_epu8(Load(out), _mm_and_si128(Load(in), rgbMask)));
    });
}

// floor(c a / 256) per channel on unwidened pixels (blue/red and green/alpha
// 16-bit lanes, as in BlendOpaqueWhite).
void AddWhiteAlpha(uint32_t* dest, const uint32_t* src, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i greenByte = _mm_set1_epi32(0x0000FF00);
    EachGroup(dest, src, count, [&](uint32_t* out, const uint32_t* in) {
        const __m128i s = Load(in);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (AllSet(_mm_cmpeq_epi32(alpha, zero))) {
            return;  // adds 0 everywhere
        }
        const __m128i weight = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i redBlue =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(s, lowBytes), weight), 8);
        const __m128i green =
            _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(s, 8), weight), greenByte);
        Store(out, _mm_adds_epu8(Load(out), _mm_or_si128(redBlue, green)));
    });
}

__m128i FactorLanes(const AddFactors& k) {
    return _mm_set_epi16(0, static_cast<short>(k.mRed), static_cast<short>(k.mGreen),
                         static_cast<short>(k.mBlue), 0, static_cast<short>(k.mRed),
                         static_cast<short>(k.mGreen), static_cast<short>(k.mBlue));
}

void AddTinted(uint32_t* dest, const uint32_t* src, int count, const AddFactors& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = FactorLanes(k);
    EachGroup(dest, src, count, [&](uint32_t* out, const uint32_t* in) {
        const __m128i s = Load(in);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), factors), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), factors), 8);
        Store(out, _mm_adds_epu8(Load(out), _mm_packus_epi16(lo, hi)));
    });
}

void AddTintedAlpha(uint32_t* dest, const uint32_t* src, int count, const AddFactors& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = FactorLanes(k);
    EachGroup(dest, src, count, [&](uint32_t* out, const uint32_t* in) {
        const __m128i s = Load(in);
        if (AllSet(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero))) {
            return;
        }
        // floor(c k a / 65536) is the high half of (c k) x a.
        const __m128i sl = _mm_unpacklo_epi8(s, zero);
        const __m128i sh = _mm_unpackhi_epi8(s, zero);
        const __m128i lo = _mm_mulhi_epu16(_mm_mullo_epi16(sl, factors), SpreadAlpha(sl));
        const __m128i hi = _mm_mulhi_epu16(_mm_mullo_epi16(sh, factors), SpreadAlpha(sh));
        Store(out, _mm_adds_epu8(Load(out), _mm_packus_epi16(lo, hi)));
    });
}

}  // namespace

const Kernels* Sse2() {
    static const Kernels kernels = {
        "sse2",   Copy,          BlendOpaqueWhite, OverWhite,      OverTinted,
        AddWhite, AddWhiteAlpha, AddTinted,        AddTintedAlpha,
    };
    return &kernels;
}

}  // namespace BlitRows
}  // namespace Lumo

#else

namespace Lumo {
namespace BlitRows {

const Kernels* Sse2() {
    return nullptr;
}

}  // namespace BlitRows
}  // namespace Lumo

#endif
