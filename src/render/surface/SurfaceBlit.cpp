// Blits of a source rectangle onto a locked surface: the volatile road (straight
// alpha per pixel), the native road (premultiplied native words walked by runs
// of one alpha class), the copy road and the additive runs.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/PixelBlend.h"
#include "render/surface/SurfaceLoops.h"

namespace Lumo {
namespace SurfaceDraw {
namespace {

// Masks for the spread 16-bit word that Spread565 and Spread555 give and Fold packs back. After a
// channel-weighting multiply and shift, and-ing with them drops the bits that slid out of each
// channel's field, so one channel's overflow never reaches the next.
constexpr uint32_t kMask565 = 0x7E0F81F;
constexpr uint32_t kMask555 = 0x3E07C1F;

// Row helpers with an SSE2 body where the processor has it; the scalar tails
// (and the scalar build) give exactly the same pixels.
#if defined(__SSE2__)
// The low 16 bits of four words, kept exactly (the signed pack would saturate).
inline __m128i LowHalves(__m128i a, __m128i b) {
    // Shifting left 16 and then arithmetically right 16 sign-extends each low half, so every dword
    // is already in the signed 16-bit range. _mm_packs_epi32 then keeps all 16 bits rather than
    // clamping a value such as 0x8000 to 0x7FFF.
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    return _mm_packs_epi32(a, b);
}
#endif

// The low 16 bits of each native word: the 16-bit copy of opaque pixels.
inline void NarrowRow(uint16_t* out, const uint32_t* in, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Each pass loads two groups of four words and stores them as eight 16-bit pixels; the scalar
    // loop takes the rest, so a count of 13 does one vector pass and five scalar ones.
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), LowHalves(a, b));
    }
#endif
    for (; i < count; ++i) {
        out[i] = static_cast<uint16_t>(in[i]);
    }
}

// Destination row r of the blit as a pointer and a direction: left to right, or
// from the right end leftwards for the mirrored blits.
template <typename Pixel>
Pixel* DestRow(const SurfaceTarget& target, int x, int y, int w, bool mirrored) {
    Pixel* row;
    if constexpr (sizeof(Pixel) == 2) {
        row = target.Row16(y);
    } else {
        row = target.Row32(y);
    }
    // For a mirrored blit the row pointer starts at the rectangle's rightmost column and callers
    // step by -1: x = 10, w = 4 writes columns 13, 12, 11, 10 for source pixels 0 to 3.
    return row + (mirrored ? x + w - 1 : x);
}

// Walks every row of the rectangle by runs: runOf(first source index, pixels
// left) gives the run length, visit(out, step, first source index, count) draws it.
template <typename Pixel, typename Visit>
void WalkRuns(const SurfaceTarget& target, const BlitSource& source, int x, int y,
              const Rect& srcRect, bool mirrored, Visit visit) {
    const int w = srcRect.mWidth;
    const int step = mirrored ? -1 : 1;
    for (int r = 0; r < srcRect.mHeight; ++r) {
        Pixel* out = DestRow<Pixel>(target, x, y + r, w, mirrored);
        // The source index is computed in size_t, so rows of a large source multiply out without
        // int overflow. The source is always read left to right; only the destination moves by
        // step.
        const size_t rowStart =
            static_cast<size_t>(srcRect.mY + r) * source.mWidth + static_cast<size_t>(srcRect.mX);
        int i = 0;
        // mRunLengths gives, for each source pixel, the length of the run that starts there. It is
        // clipped to the pixels left in the rectangle, so w = 10, i = 7 and a table entry of 5
        // give a 3-pixel run.
        while (i < w) {
            // A run length of 0 never comes from the tables; counting it as 1
            // keeps the walk finite whatever the table holds.
            const int n = std::max(1, std::min<int>(source.mRunLengths[rowStart + i], w - i));
            visit(out + i * step, step, rowStart + i, n);
            i += n;
        }
    }
}

// ---- Native road, colour White ----

// A run of partly transparent pixels at 32 bits: each destination channel
// weighed by 256 - alpha, plus the premultiplied source word.
inline void BlendPartialRow32(uint32_t* out, const uint32_t* in, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels per pass. The destination's alpha byte is cleared first, so the result's top
    // byte is the source alpha alone, as in the scalar loop where the masks drop it.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    const __m128i full = _mm_set1_epi32(256);
    for (; i + 4 <= count; i += 4) {
        const __m128i d =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)), colour);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // keep = 256 - alpha lies in 1..256 and is copied into both 16-bit halves of its dword.
        // Unpacking keep2 with itself then gives each of the eight 16-bit channel lanes its own
        // pixel's weight.
        const __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(v, 24));
        const __m128i keep2 = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
        // A channel of at most 255 times a weight of at most 256 is at most 65280, which fits an
        // unsigned 16-bit lane, so mullo is exact and the logical >> 8 gives 0..255. packus
        // therefore never clamps, and the 32-bit add of v carries between channels just as the
        // scalar sum does. Example: alpha 128 and destination channel 200 give 200 x 128 >> 8 =
        // 100 before the source is added.
        const __m128i lo = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(keep2, keep2)), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(keep2, keep2)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_add_epi32(_mm_packus_epi16(lo, hi), v));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t keep = 256 - (in[i] >> 24);
        const uint32_t d = out[i];
        out[i] = ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) +
                 ((((d & 0xFF00) * keep) >> 8) & 0xFF00) + in[i];
    }
}

template <typename Pixel>
uint32_t NativePartialWhite(const SurfaceTarget& target, uint32_t d, uint32_t v) {
    // On 16-bit targets the weight is keep >> 3 (0..32) with a >> 5, that is 256 - alpha in
    // five-bit steps: alpha 128 gives keep 128 and weight 16, half of each channel. Other layouts
    // weigh each field through its own mask. All of them then add the native source word
    // unchanged.
    const uint32_t keep = 256 - (v >> 24);
    if constexpr (sizeof(Pixel) == 4) {
        return ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) +
               ((((d & 0xFF00) * keep) >> 8) & 0xFF00) + v;
    } else {
        if (target.Is565()) {
            return Fold(((Spread565(d) * (keep >> 3)) >> 5) & kMask565) + v;
        }
        if (target.Is555()) {
            return Fold(((Spread555(d) * (keep >> 3)) >> 5) & kMask555) + v;
        }
        uint32_t out = 0;
        for (const SurfaceChannel* ch : {&target.mRed, &target.mGreen, &target.mBlue}) {
            out += (((d & ch->mMask) * keep) >> 8) & ch->mMask;
        }
        return out + v;
    }
}

template <typename Pixel>
void BlitNativeWhite(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                     const Rect& srcRect, bool mirrored) {
    // The code reads mNative + first directly only when mIndices is null. memcpy and the row
    // helpers also need left-to-right steps, and the 32-bit helpers need source words the same
    // size as the pixels.
    const bool straightCopy = !mirrored && source.mIndices == nullptr && sizeof(Pixel) == 4;
    WalkRuns<Pixel>(target, source, x, y, srcRect, mirrored,
                    [&](Pixel* out, int step, size_t first, int n) {
                        // The whole run is classed by its first pixel: alpha 0 leaves the
                        // destination untouched, 255 replaces it, and anything else blends every
                        // pixel of the run.
                        const uint32_t alpha = source.NativeAt(first) >> 24;
                        if (alpha == 0) {
                            return;
                        }
                        if (alpha == 255) {
                            if (straightCopy) {
                                std::memcpy(out, source.mNative + first, n * sizeof(Pixel));
                                return;
                            }
                            if constexpr (sizeof(Pixel) == 2) {
                                if (!mirrored && source.mIndices == nullptr) {
                                    // Unmirrored, unindexed opaque runs at 16 bits keep the low
                                    // half of each native word.
                                    NarrowRow(out, source.mNative + first, n);
                                    return;
                                }
                            }
                            // Mirrored or indexed runs go pixel by pixel through NativeAt, writing
                            // at out[k * step].
                            for (int k = 0; k < n; ++k) {
                                out[k * step] = static_cast<Pixel>(source.NativeAt(first + k));
                            }
                            return;
                        }
                        if constexpr (sizeof(Pixel) == 4) {
                            if (straightCopy) {
                                BlendPartialRow32(out, source.mNative + first, n);
                                return;
                            }
                        }
                        // Partial runs the row helper cannot take (mirrored, indexed or 16-bit)
                        // blend per pixel through NativePartialWhite.
                        for (int k = 0; k < n; ++k) {
                            Pixel& d = out[k * step];
                            d = static_cast<Pixel>(
                                NativePartialWhite<Pixel>(target, d, source.NativeAt(first + k)));
                        }
                    });
}

// ---- Native road, another colour ----

struct TintedNative {
    // Each factor is colour alpha x channel / 255, rounded down, so colour (128, 255, 255, 255)
    // gives 128 for all three. mGrey marks three equal factors, which lets one factor scale whole
    // packed words.
    uint32_t mColorAlpha;
    uint32_t mFactor[3];  // premultiplied tint channels cr, cg, cb
    bool mGrey;
};

template <typename Pixel>
uint32_t NativeTinted(const SurfaceTarget& target, const TintedNative& tint, uint32_t d,
                      uint32_t v) {
    const uint32_t alpha = v >> 24;
    // opaque means the destination is replaced by the source scaled by the factors, with no
    // destination term. Otherwise inv = 256 - floor(alpha x colour alpha / 255); alpha 255 under
    // colour alpha 128 gives inv = 128.
    const bool opaque = alpha == 255 && tint.mColorAlpha == 255;
    const uint32_t inv = 256 - (alpha * tint.mColorAlpha) / 255;
    const uint32_t f = tint.mFactor[0];
    // Equal factors let the 32-bit grey path scale red and blue together in one masked product and
    // green in another, as the white road does.
    if (tint.mGrey) {
        if constexpr (sizeof(Pixel) == 4) {
            if (opaque) {
                return ((((v & 0xFF00FF) * f) >> 8) & 0xFF00FF) +
                       ((((v & 0xFF00) * f) >> 8) & 0xFF00);
            }
            return (((((d & 0xFF00FF) * inv) + ((v & 0xFF00FF) * f)) >> 8) & 0xFF00FF) +
                   (((((d & 0xFF00) * inv) + ((v & 0xFF00) * f)) >> 8) & 0xFF00);
        } else {
            // On 5-6-5 and 5-5-5 the source word is spread inline by or-ing in a copy shifted up
            // 16 bits under the layout's mask. Both weights drop to five bits (f >> 3, inv >> 3),
            // so the >> 5 rescales them. A grey tint on any other 16-bit layout falls through to
            // the per-channel loop.
            if (target.Is565() || target.Is555()) {
                const bool is565 = target.Is565();
                const uint32_t mask = is565 ? kMask565 : kMask555;
                const uint32_t sv = ((v << 16) | (v & (is565 ? 0xF81F : 0x7C1F))) & mask;
                const uint32_t f5 = f >> 3;
                if (opaque) {
                    return Fold(((sv * f5) >> 5) & mask);
                }
                const uint32_t sd = is565 ? Spread565(d) : Spread555(d);
                return Fold((((sv * f5) + (sd * (inv >> 3))) >> 5) & mask);
            }
        }
    }
    // The general case weighs each field through its channel mask, using that channel's own
    // factor.
    const SurfaceChannel* channels[3] = {&target.mRed, &target.mGreen, &target.mBlue};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = channels[i]->mMask;
        if (opaque) {
            out += (((v & m) * tint.mFactor[i]) >> 8) & m;
        } else {
            out += ((((d & m) * inv) + ((v & m) * tint.mFactor[i])) >> 8) & m;
        }
    }
    return out;
}

// A coloured native pixel on the usual 32-bit layout: each channel
// (d x inv + v x factor) >> 8, where inv = 256 - alpha x colour alpha / 255, or
// 0 for an opaque pixel under an opaque colour (the destination is replaced).
// Red and green keep 8 bits; blue is not masked, as the packed form adds it.
struct TintRgb32 {
    uint32_t mColorAlpha;
    uint32_t mRed, mGreen, mBlue;  // premultiplied tint factors

    TintRgb32(uint32_t colorAlpha, const uint32_t factors[3])
        : mColorAlpha(colorAlpha), mRed(factors[0]), mGreen(factors[1]), mBlue(factors[2]) {}

    // Inverse is 0 only when both alphas are 255, which removes the destination term; otherwise it
    // is 256 minus PixelBlend::Div255 of the alpha product.
    uint32_t Inverse(uint32_t alpha) const {
        if (alpha == 255 && mColorAlpha == 255) {
            return 0;
        }
        return 256 - PixelBlend::Div255(alpha * mColorAlpha);
    }
    uint32_t Blend(uint32_t d, uint32_t v) const {
        const uint32_t inv = Inverse(v >> 24);
        return (((((d & 0xFF0000) * inv) + ((v & 0xFF0000) * mRed)) >> 8) & 0xFF0000) +
               (((((d & 0xFF00) * inv) + ((v & 0xFF00) * mGreen)) >> 8) & 0xFF00) +
               ((((d & 0xFF) * inv) + ((v & 0xFF) * mBlue)) >> 8);
    }
};

#if defined(__SSE2__)
// The 32-bit lane `lane` of v copied into all four lanes.
template <int lane>
inline __m128i EveryLane(__m128i v) {
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(lane, lane, lane, lane));
}
#endif

// A run of coloured native pixels at 32 bits, four at a time where SSE2 is
// there. Each channel's d x inv + v x factor is one multiply-add of 16-bit
// pairs into 32 bits, so no intermediate wraps; the three channel results are
// then summed into the word with the same carries as the scalar sum.
inline void TintRow32(uint32_t* out, const uint32_t* in, int count, const TintRgb32& tint) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // lowWords keeps the inverse weight in the blue, green and red dwords and clears the alpha
    // dword, so the alpha pair multiplies by zero and adds nothing.
    const __m128i lowWords = _mm_set_epi32(0, -1, -1, -1);
    // The factors in the high half of the blue, green and red pairs.
    const __m128i factors =
        _mm_set_epi32(0, static_cast<int>(tint.mRed << 16), static_cast<int>(tint.mGreen << 16),
                      static_cast<int>(tint.mBlue << 16));
    // Red and green keep their low byte, blue all of it, the alpha lane nothing.
    const __m128i keep = _mm_set_epi32(0, 0xFF, 0xFF, -1);
    // b + 256 g in the low dword of each pixel's quadword, 256 r in the high one.
    const __m128i places = _mm_set_epi16(0, 256, 256, 1, 0, 256, 256, 1);
    const __m128i colourAlpha = _mm_set1_epi32(static_cast<int>(tint.mColorAlpha));
    const __m128i one = _mm_set1_epi32(1);
    const __m128i full = _mm_set1_epi32(256);
    // opaque holds 255 only under an opaque colour, and -1 otherwise, which no alpha in 0..255
    // equals. The compare below therefore zeroes inv exactly where Inverse returns 0.
    const __m128i opaque = _mm_set1_epi32(tint.mColorAlpha == 255 ? 255 : -1);
    // One pixel's channel results: its d and v channel pairs times (inv, factor).
    auto channels = [&](__m128i pairs, __m128i inv) {
        const __m128i coefficients = _mm_or_si128(_mm_and_si128(inv, lowWords), factors);
        return _mm_and_si128(_mm_srli_epi32(_mm_madd_epi16(pairs, coefficients), 8), keep);
    };
    // Two pixels' channel results as two words in the low dwords of the
    // quadwords: b + 256 g + 65536 r, carries included.
    auto pack = [&](__m128i first, __m128i second) {
        // After the >> 8 and the masks, each channel result is at most 509, so the signed pack
        // keeps it. madd with places puts b + 256 g in a quadword's low dword and 256 r in its
        // high one. Adding the quadword shifted right 24 brings 256 r down as 65536 r, because b +
        // 256 g stays below 2^24 and shifts out to zero.
        const __m128i sums = _mm_madd_epi16(_mm_packs_epi32(first, second), places);
        return _mm_add_epi32(sums, _mm_srli_epi64(sums, 24));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i alpha = _mm_srli_epi32(v, 24);
        // 256 - floor(alpha x colour alpha / 255), 0 where both are opaque.
        const __m128i product = _mm_mullo_epi16(alpha, colourAlpha);
        __m128i inv = _mm_sub_epi32(
            full, _mm_srli_epi32(
                      _mm_add_epi32(_mm_add_epi32(product, one), _mm_srli_epi32(product, 8)), 8));
        inv = _mm_andnot_si128(_mm_cmpeq_epi32(alpha, opaque), inv);
        const __m128i dLow = _mm_unpacklo_epi8(d, zero), dHigh = _mm_unpackhi_epi8(d, zero);
        const __m128i vLow = _mm_unpacklo_epi8(v, zero), vHigh = _mm_unpackhi_epi8(v, zero);
        // Interleaving d and v gives each pixel's (d, v) pair per channel, one dword each in blue,
        // green, red, alpha order. madd then forms d x inv + v x factor, at most 255 x 256 + 255 x
        // 255, which fits a dword. p0 to p3 are pixels 0 to 3, each with its own inv broadcast.
        const __m128i p0 = channels(_mm_unpacklo_epi16(dLow, vLow), EveryLane<0>(inv));
        const __m128i p1 = channels(_mm_unpackhi_epi16(dLow, vLow), EveryLane<1>(inv));
        const __m128i p2 = channels(_mm_unpacklo_epi16(dHigh, vHigh), EveryLane<2>(inv));
        const __m128i p3 = channels(_mm_unpackhi_epi16(dHigh, vHigh), EveryLane<3>(inv));
        // Shuffling (3, 1, 2, 0) brings dwords 0 and 2, the two finished pixel words, into the low
        // quadword; the final unpack joins pixels 0, 1 with pixels 2, 3 in order.
        const __m128i low = _mm_shuffle_epi32(pack(p0, p1), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i high = _mm_shuffle_epi32(pack(p2, p3), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi64(low, high));
    }
#endif
    // The scalar tail takes the last count % 4 pixels, or the whole row when SSE2 is absent.
    for (; i < count; ++i) {
        out[i] = tint.Blend(out[i], in[i]);
    }
}

template <typename Pixel>
void BlitNativeTinted(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                      const Rect& srcRect, const Color& color, bool mirrored) {
    TintedNative tint;
    tint.mColorAlpha = static_cast<uint32_t>(color.mAlpha);
    // Factors round down: colour (128, 255, 0, 0) gives 128, 0, 0, which is not grey.
    tint.mFactor[0] = (tint.mColorAlpha * static_cast<uint32_t>(color.mRed)) / 255;
    tint.mFactor[1] = (tint.mColorAlpha * static_cast<uint32_t>(color.mGreen)) / 255;
    tint.mFactor[2] = (tint.mColorAlpha * static_cast<uint32_t>(color.mBlue)) / 255;
    tint.mGrey = tint.mFactor[0] == tint.mFactor[1] && tint.mFactor[1] == tint.mFactor[2];
    if constexpr (sizeof(Pixel) == 4) {
        // The packed TintRgb32 road takes only non-grey tints on the exact 0xFF0000 / 0xFF00 /
        // 0xFF layout; grey tints and other layouts go through NativeTinted below.
        if (!tint.mGrey && target.mRed.mMask == 0xFF0000 && target.mGreen.mMask == 0xFF00 &&
            target.mBlue.mMask == 0xFF) {
            // The usual 32-bit layout with the masks known to the compiler.
            const TintRgb32 rgb(tint.mColorAlpha, tint.mFactor);
            WalkRuns<Pixel>(target, source, x, y, srcRect, mirrored,
                            [&](Pixel* out, int step, size_t first, int n) {
                                // A run whose first pixel has alpha 0 is skipped whole. TintRow32
                                // needs a left-to-right run read straight from mNative; anything
                                // else blends per pixel.
                                if ((source.NativeAt(first) >> 24) == 0) {
                                    return;
                                }
                                if (step == 1 && source.mIndices == nullptr) {
                                    TintRow32(out, source.mNative + first, n, rgb);
                                    return;
                                }
                                for (int k = 0; k < n; ++k) {
                                    Pixel& d = out[k * step];
                                    d = rgb.Blend(d, source.NativeAt(first + k));
                                }
                            });
            return;
        }
    }
    // Every other case goes per pixel through NativeTinted's layout checks: 16-bit targets, grey
    // tints and other masks.
    WalkRuns<Pixel>(target, source, x, y, srcRect, mirrored,
                    [&](Pixel* out, int step, size_t first, int n) {
                        if ((source.NativeAt(first) >> 24) == 0) {
                            return;
                        }
                        for (int k = 0; k < n; ++k) {
                            Pixel& d = out[k * step];
                            d = static_cast<Pixel>(
                                NativeTinted<Pixel>(target, tint, d, source.NativeAt(first + k)));
                        }
                    });
}

// ---- Volatile road ----

template <typename Pixel>
uint32_t VolatilePixel(const SurfaceTarget& target, uint32_t d, uint32_t s) {
    // Blends the straight-alpha ARGB source s over the destination pixel d by weight a. With
    // mRedHigh on 5-6-5 or 5-5-5, the 8-bit channels are cut to their field widths and gathered
    // into a spread word alongside Spread565(d) or Spread555(d). d then moves towards s by (a >>
    // 3) / 32: a = 128 gives 16/32, halfway.
    const uint32_t a = s >> 24;
    if constexpr (sizeof(Pixel) == 2) {
        if (target.mRedHigh && target.Is565()) {
            const uint32_t sx = ((s & 0xFC00) << 11) + ((s >> 3) & 0x1F) + ((s >> 8) & 0xF800);
            const uint32_t dd = Spread565(d);
            return Fold((dd + (((sx - dd) * (a >> 3)) >> 5)) & kMask565);
        }
        if (target.mRedHigh && target.Is555()) {
            const uint32_t sx = ((s >> 3) & 0x1F) + ((s >> 9) & 0x7C00) + ((s & 0xF800) << 10);
            const uint32_t dd = Spread555(d);
            return Fold((dd + (((sx - dd) * (a >> 3)) >> 5)) & kMask555);
        }
        // Other 16-bit layouts weigh each field by 256 - a and add the 8-bit channel times a,
        // scaled by the field's mask, with m >> 1 added before the last >> 8 to round.
        const uint32_t channels[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
        const SurfaceChannel* masks[3] = {&target.mRed, &target.mGreen, &target.mBlue};
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = masks[i]->mMask;
            out += ((((d & m) * (256 - a)) + ((channels[i] * a * m) >> 8) + (m >> 1)) >> 8) & m;
        }
        return out;
    } else {
        // With mRedHigh at 32 bits, red and blue move together in one masked word and green in
        // another, each by d + (s - d) x a >> 8 under its mask. a = 0 leaves d, and the result's
        // top byte is always 0.
        if (target.mRedHigh) {
            const uint32_t d1 = d & 0xFF00FF;
            const uint32_t d2 = d & 0xFF00;
            return ((d1 + ((((s & 0xFF00FF) - d1) * a) >> 8)) & 0xFF00FF) |
                   ((d2 + ((((s & 0xFF00) - d2) * a) >> 8)) & 0xFF00);
        }
        // Other 32-bit layouts weigh each field by 256 - a and add (channel x a >> 8) times the
        // mask, rounding with m >> 1.
        const uint32_t channels[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
        const SurfaceChannel* masks[3] = {&target.mRed, &target.mGreen, &target.mBlue};
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = masks[i]->mMask;
            out += ((((d & m) * (256 - a)) + (((channels[i] * a) >> 8) * m) + (m >> 1)) >> 8) & m;
        }
        return out;
    }
}

// A plain row-major walk for the volatile and per-pixel copy roads: never mirrored and with no
// runs, it calls fn with each destination pixel and its source index.
template <typename Pixel, typename Fn>
void ForEachBlitPixel(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                      const Rect& srcRect, Fn fn) {
    for (int r = 0; r < srcRect.mHeight; ++r) {
        Pixel* out = DestRow<Pixel>(target, x, y + r, srcRect.mWidth, false);
        const size_t rowStart =
            static_cast<size_t>(srcRect.mY + r) * source.mWidth + static_cast<size_t>(srcRect.mX);
        for (int i = 0; i < srcRect.mWidth; ++i) {
            fn(out[i], rowStart + i);
        }
    }
}

// ---- Additive runs ----

// Untinted additive pixels of the usual layouts, saturated per channel without
// tables: each channel's sum keeps its carry in the gap above it, and a carry
// fills the channel with ones (the same values the saturation tables give).
inline uint32_t AddSaturate32(uint32_t d, uint32_t v) {
    // Red and blue are summed in one word and green in another, so a channel's carry lands in the
    // clear bit above it; carry minus carry >> 8 turns it into a field of ones. Example: blue 0xF0
    // + 0x20 = 0x110 gives carry 0x100 and fill 0xFF, so blue becomes 0xFF; red and blue both
    // overflowing give fill 0xFF00FF.
    uint32_t rb = (d & 0xFF00FF) + (v & 0xFF00FF);
    uint32_t g = (d & 0xFF00) + (v & 0xFF00);
    const uint32_t rbCarry = rb & 0x1000100;
    const uint32_t gCarry = g & 0x10000;
    rb = (rb | (rbCarry - (rbCarry >> 8))) & 0xFF00FF;
    g = (g | (gCarry - (gCarry >> 8))) & 0xFF00;
    return rb | g;
}

inline uint32_t AddSaturate565(uint32_t d, uint32_t v) {
    // The same fill on the 16-bit spread form: each carry bit minus itself shifted by its
    // channel's width gives that channel's ones. Green shifts by 6 here, as it has six bits, and
    // by 5 in 5-5-5. Only the low 16 bits of the native word are a pixel.
    const uint32_t sum = Spread565(d) + Spread565(v & 0xFFFF);
    const uint32_t blue = sum & 0x20, red = sum & 0x10000, green = sum & 0x8000000;
    const uint32_t fill = (blue - (blue >> 5)) | (red - (red >> 5)) | (green - (green >> 6));
    return Fold((sum | fill) & kMask565);
}

inline uint32_t AddSaturate555(uint32_t d, uint32_t v) {
    const uint32_t sum = Spread555(d) + Spread555(v & 0xFFFF);
    const uint32_t blue = sum & 0x20, red = sum & 0x8000, green = sum & 0x4000000;
    const uint32_t fill = (blue - (blue >> 5)) | (red - (red >> 5)) | (green - (green >> 5));
    return Fold((sum | fill) & kMask555);
}

// The untinted 32-bit additive row: bytes added with saturation, top byte 0.
inline void AddRow32(uint32_t* out, const uint32_t* in, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // _mm_adds_epu8 clamps every byte at 255, as AddSaturate32 does, and the mask clears the
        // alpha byte as the scalar result does.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_and_si128(_mm_adds_epu8(d, v), colour));
    }
#endif
    for (; i < count; ++i) {
        out[i] = AddSaturate32(out[i], in[i]);
    }
}

// The untinted 5-6-5 additive row: channels split into 16-bit lanes, added and
// held at their maximum.
inline void AddRow565(uint16_t* out, const uint32_t* in, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i five = _mm_set1_epi16(0x1F);
    const __m128i six = _mm_set1_epi16(0x3F);
    for (; i + 8 <= count; i += 8) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        // Eight pixels per pass, with the 32-bit source words narrowed to their low halves. Each
        // sum is at most 62 (126 for green), so the signed 16-bit min clamps it to the field's
        // maximum.
        const __m128i v = LowHalves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4)));
        const __m128i red =
            _mm_min_epi16(_mm_add_epi16(_mm_srli_epi16(d, 11), _mm_srli_epi16(v, 11)), five);
        const __m128i green = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), six),
                                                          _mm_and_si128(_mm_srli_epi16(v, 5), six)),
                                            six);
        const __m128i blue =
            _mm_min_epi16(_mm_add_epi16(_mm_and_si128(d, five), _mm_and_si128(v, five)), five);
        const __m128i result =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
#endif
    for (; i < count; ++i) {
        out[i] = static_cast<uint16_t>(AddSaturate565(out[i], in[i]));
    }
}

// A run is skipped when its first source word has no colour bits. Left-to-right unindexed runs use
// the row helper when one is given (none is for 5-5-5), or else add over mNative. Mirrored or
// indexed runs go pixel by pixel through NativeAt.
template <typename Pixel, typename Add>
void AddRuns(const SurfaceTarget& target, const BlitSource& source, int x, int y,
             const Rect& srcRect, bool mirrored, Add add,
             void (*row)(Pixel*, const uint32_t*, int) = nullptr) {
    WalkRuns<Pixel>(target, source, x, y, srcRect, mirrored,
                    [&](Pixel* out, int step, size_t first, int n) {
                        if ((source.NativeAt(first) & 0xFFFFFF) == 0) {
                            return;
                        }
                        if (step == 1 && source.mIndices == nullptr) {
                            const uint32_t* in = source.mNative + first;
                            if (row != nullptr) {
                                row(out, in, n);
                                return;
                            }
                            for (int k = 0; k < n; ++k) {
                                out[k] = static_cast<Pixel>(add(out[k], in[k]));
                            }
                            return;
                        }
                        for (int k = 0; k < n; ++k) {
                            Pixel& d = out[k * step];
                            d = static_cast<Pixel>(add(d, source.NativeAt(first + k)));
                        }
                    });
}

template <typename Pixel>
void BlitAdditiveRows(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                      const Rect& srcRect, const Color& color, bool mirrored) {
    const SurfaceChannel* channels[3] = {&target.mRed, &target.mGreen, &target.mBlue};
    const bool white = color == Color::White;
    if (white) {
        if constexpr (sizeof(Pixel) == 4) {
            if (target.mRed.mMask == 0xFF0000 && target.mGreen.mMask == 0xFF00 &&
                target.mBlue.mMask == 0xFF) {
                AddRuns<Pixel>(target, source, x, y, srcRect, mirrored, AddSaturate32, AddRow32);
                return;
            }
        } else {
            if (target.Is565() && target.mRed.mMask == 0xF800 && target.mBlue.mMask == 0x1F) {
                AddRuns<Pixel>(target, source, x, y, srcRect, mirrored, AddSaturate565, AddRow565);
                return;
            }
            if (target.Is555() && target.mRed.mMask == 0x7C00 && target.mBlue.mMask == 0x1F) {
                AddRuns<Pixel>(target, source, x, y, srcRect, mirrored, AddSaturate555);
                return;
            }
        }
    }
    const uint32_t a = static_cast<uint32_t>(color.mAlpha);
    const uint32_t factors[3] = {(a * static_cast<uint32_t>(color.mRed)) / 255,
                                 (a * static_cast<uint32_t>(color.mGreen)) / 255,
                                 (a * static_cast<uint32_t>(color.mBlue)) / 255};
    AddRuns<Pixel>(target, source, x, y, srcRect, mirrored, [&](uint32_t d, uint32_t v) {
        uint32_t result = 0;
        for (int i = 0; i < 3; ++i) {
            const SurfaceChannel& ch = *channels[i];
            // Other cases index each channel's mSaturate table. Under white the index is the raw
            // field sum; otherwise it is the destination field plus factor x source field / 256.
            // Example: colour alpha 255 and red 128 give factor 128, so a source field of 200 adds
            // 100.
            const uint32_t index = white ? ((d & ch.mMask) + (v & ch.mMask)) >> ch.mShift
                                         : ((d & ch.mMask) >> ch.mShift) +
                                               (factors[i] * ((v & ch.mMask) >> ch.mShift)) / 256;
            // The table entry is shifted back into its field and or-ed into the result; under
            // white the index can reach twice the field's maximum.
            result |= static_cast<uint32_t>(ch.mSaturate[index]) << ch.mShift;
        }
        return result;
    });
}

}  // namespace

void BlitVolatile(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                  const Rect& srcRect) {
    // An undrawable target draws nothing; each entry point checks this first.
    if (!target.IsDrawable()) {
        return;
    }
    // The volatile road reads straight ARGB through ArgbAt one pixel at a time, never mirrored and
    // without runs.
    if (target.Is16()) {
        ForEachBlitPixel<uint16_t>(target, source, x, y, srcRect, [&](uint16_t& d, size_t i) {
            d = static_cast<uint16_t>(VolatilePixel<uint16_t>(target, d, source.ArgbAt(i)));
        });
    } else {
        ForEachBlitPixel<uint32_t>(target, source, x, y, srcRect, [&](uint32_t& d, size_t i) {
            d = VolatilePixel<uint32_t>(target, d, source.ArgbAt(i));
        });
    }
}

void BlitNative(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                const Rect& srcRect, const Color& rawColor, bool mirrored) {
    if (!target.IsDrawable()) {
        return;
    }
    // The colour is clamped before it is compared, so a colour that clamps to White takes the
    // white road, which adds the premultiplied words unscaled.
    const Color color = ClampColor(rawColor);
    if (color == Color::White) {
        if (target.Is16()) {
            BlitNativeWhite<uint16_t>(target, source, x, y, srcRect, mirrored);
        } else {
            BlitNativeWhite<uint32_t>(target, source, x, y, srcRect, mirrored);
        }
    } else if (target.Is16()) {
        BlitNativeTinted<uint16_t>(target, source, x, y, srcRect, color, mirrored);
    } else {
        BlitNativeTinted<uint32_t>(target, source, x, y, srcRect, color, mirrored);
    }
}

void BlitCopy(const SurfaceTarget& target, const BlitSource& source, int x, int y,
              const Rect& srcRect) {
    if (!target.IsDrawable()) {
        return;
    }
    // A source with mHasTrans skips pixels whose native alpha byte is 0; every other pixel is
    // copied whatever its alpha.
    const bool keyed = source.mHasTrans;
    if (!keyed && source.mIndices == nullptr) {
        // Whole rows: a straight copy when the source holds the target's own
        // pixels, a narrowing copy at 16 bits otherwise.
        for (int r = 0; r < srcRect.mHeight; ++r) {
            const size_t first = static_cast<size_t>(srcRect.mY + r) * source.mWidth + srcRect.mX;
            const uint32_t* in = source.mNative + first;
            // On 16-bit targets, mNative16 is copied as it stands when present; otherwise the
            // native words are narrowed to their low halves.
            if (target.Is16() && source.mNative16 != nullptr) {
                std::memcpy(target.Row16(y + r) + x, source.mNative16 + first,
                            srcRect.mWidth * sizeof(uint16_t));
            } else if (target.Is16()) {
                NarrowRow(target.Row16(y + r) + x, in, srcRect.mWidth);
            } else {
                std::memcpy(target.Row32(y + r) + x, in, srcRect.mWidth * sizeof(uint32_t));
            }
        }
        return;
    }
    // Keyed or indexed sources go per pixel; an unkeyed indexed source still copies every pixel.
    if (target.Is16()) {
        ForEachBlitPixel<uint16_t>(target, source, x, y, srcRect, [&](uint16_t& d, size_t i) {
            const uint32_t v = source.NativeAt(i);
            if (!keyed || (v >> 24) != 0) {
                d = static_cast<uint16_t>(v);
            }
        });
    } else {
        ForEachBlitPixel<uint32_t>(target, source, x, y, srcRect, [&](uint32_t& d, size_t i) {
            const uint32_t v = source.NativeAt(i);
            if (!keyed || (v >> 24) != 0) {
                d = v;
            }
        });
    }
}

void BlitAdditive(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                  const Rect& srcRect, const Color& color, bool mirrored) {
    if (!target.IsDrawable()) {
        return;
    }
    if (target.Is16()) {
        // The colour is clamped here for both widths; BlitAdditiveRows then picks the table-free
        // or the table road.
        BlitAdditiveRows<uint16_t>(target, source, x, y, srcRect, ClampColor(color), mirrored);
    } else {
        BlitAdditiveRows<uint32_t>(target, source, x, y, srcRect, ClampColor(color), mirrored);
    }
}

}  // namespace SurfaceDraw
}  // namespace Lumo
