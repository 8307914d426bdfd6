// The rotated blit onto a locked surface: bilinear sampling in 16.16 fixed
// point with each row's range computed up front, so the pixel loop has no
// bounds test, and one blending loop per layout, colour and draw mode.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/surface/SurfaceLoops.h"

namespace Lumo {
namespace SurfaceDraw {
namespace {

// The filtered sample of one destination pixel: the summed tap weights A
// (0..255, the filtered alpha) and each channel's weighted sum T (0..65025).
struct Sample {
    uint32_t mAlpha;
    uint32_t mRed;
    uint32_t mGreen;
    uint32_t mBlue;
};

// Narrows [first, last] to the pixels whose four taps stay inside an axis of N
// source pixels. far is where a decreasing walk stops: 0x7FFF across, 0 down.
bool LimitAxis(int64_t coordinate, int64_t step, int64_t n, int64_t far, int64_t& first,
               int64_t& last) {
    if (step <= -1) {
        if ((coordinate >> 16) < 0) {
            return false;
        }
        first = std::max(first, (n * 65536 - coordinate - 0x27FFF) / step);
        last = std::min(last, (far - coordinate) / step);
    } else if (step >= 1) {
        if ((coordinate >> 16) >= n - 1) {
            return false;
        }
        first = std::max(first, (0x10000 - coordinate) / step);
        last = std::min(last, (n * 65536 - coordinate - 0x17FFF) / step);
    } else if (coordinate < 0 || coordinate >= n * 65536 - 65536) {
        return false;
    }
    return true;
}

// The four taps weighed by area x alpha: k = (w x tap alpha) >> 16 (then x the
// tint's alpha >> 8), A = the sum of k, each channel's T = the sum of channel x k.
// Every T stays below 255 x 255, so 16-bit lanes hold the sums exactly.
inline Sample Filter(const uint32_t taps[4], const uint32_t weights[4], uint32_t tintAlpha) {
#if defined(__SSE2__)
    // Built in registers: storing the words and loading them as a vector would
    // stall on the store forwarding.
    const __m128i t = _mm_set_epi32(static_cast<int>(taps[3]), static_cast<int>(taps[2]),
                                    static_cast<int>(taps[1]), static_cast<int>(taps[0]));
    const __m128i w = _mm_set_epi32(static_cast<int>(weights[3]), static_cast<int>(weights[2]),
                                    static_cast<int>(weights[1]), static_cast<int>(weights[0]));
    // Weights and alphas fit 16 bits, so the high half of the 16-bit product is
    // (w x alpha) >> 16 in each tap's low lane, 0 in its high lane.
    __m128i k = _mm_mulhi_epu16(w, _mm_srli_epi32(t, 24));
    if (tintAlpha < 256) {
        k = _mm_srli_epi32(_mm_mullo_epi16(k, _mm_set1_epi32(static_cast<int>(tintAlpha))), 8);
    }
    const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi32(kk, kk)),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi32(kk, kk)));
    sums = _mm_add_epi16(sums, _mm_srli_si128(sums, 8));
    __m128i alpha = _mm_add_epi32(k, _mm_srli_si128(k, 8));
    alpha = _mm_add_epi32(alpha, _mm_srli_si128(alpha, 4));
    const uint64_t channels = static_cast<uint64_t>(_mm_cvtsi128_si64(sums));
    return Sample{static_cast<uint32_t>(_mm_cvtsi128_si32(alpha)),
                  static_cast<uint32_t>((channels >> 32) & 0xFFFF),
                  static_cast<uint32_t>((channels >> 16) & 0xFFFF),
                  static_cast<uint32_t>(channels & 0xFFFF)};
#else
    // Red and blue sum in two 16-bit lanes of one word.
    uint32_t alpha = 0, redBlue = 0, green = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t k = (weights[i] * (taps[i] >> 24)) >> 16;
        if (tintAlpha < 256) {
            k = (k * tintAlpha) >> 8;
        }
        alpha += k;
        redBlue += (taps[i] & 0xFF00FF) * k;
        green += ((taps[i] >> 8) & 0xFF) * k;
    }
    return Sample{alpha, redBlue >> 16, green, redBlue & 0xFFFF};
#endif
}

struct RowGeometry {
    int mX0;
    int mY0;
    int64_t mLast0;
    double mHeight;
    float mRx;
    float mY;  // the placement's y
    float mCenterX;
    float mCenterY;
    double mCos;
    double mSin;
    int64_t mCs;
    int64_t mSn;
};

// Runs blend(pixel, sample) over every destination pixel the rotated source
// covers, reading taps through tapAt(index). tintAlpha < 256 scales each tap's
// weight by the colour's alpha first.
template <typename Pixel, typename TapAt, typename Blend>
void RotateRowsFrom(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                    const RowGeometry& g, uint32_t tintAlpha, TapAt tapAt, Blend blend) {
    const size_t stride = static_cast<size_t>(source.mWidth);
    const size_t base = static_cast<size_t>(srcRect.mY) * stride + static_cast<size_t>(srcRect.mX);
    const long double lc = g.mCos, ls = g.mSin;
    const float centerX = g.mCenterX, centerY = g.mCenterY;
    for (int r = 0; r < g.mHeight; ++r) {
        const int rowY = g.mY0 + r;
        const float ry = static_cast<float>(rowY - centerY - g.mY);
        int64_t u = static_cast<int64_t>(65536.0L * (g.mRx * lc - ry * ls + centerX));
        int64_t v = static_cast<int64_t>(65536.0L * (g.mRx * ls + ry * lc + centerY));
        int64_t first = 0;
        int64_t last = g.mLast0;
        if (!LimitAxis(u, g.mCs, srcRect.mWidth, 0x7FFF, first, last) ||
            !LimitAxis(v, g.mSn, srcRect.mHeight, 0, first, last) || first > last) {
            continue;
        }
        u += first * g.mCs;
        v += first * g.mSn;
        Pixel* out;
        if constexpr (sizeof(Pixel) == 2) {
            out = target.Row16(rowY) + g.mX0;
        } else {
            out = target.Row32(rowY) + g.mX0;
        }
        for (int64_t i = first; i <= last; ++i, u += g.mCs, v += g.mSn) {
            const size_t tap =
                base + static_cast<size_t>(v >> 16) * stride + static_cast<size_t>(u >> 16);
            const uint32_t taps[4] = {tapAt(tap), tapAt(tap + 1), tapAt(tap + stride),
                                      tapAt(tap + stride + 1)};
            // Odd 16-bit fractions keep every product within 32 unsigned bits.
            const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
            const uint32_t fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
            const uint32_t weights[4] = {((65536 - fx) * (65536 - fy)) >> 16,
                                         (fx * (65536 - fy)) >> 16, ((65536 - fx) * fy) >> 16,
                                         (fx * fy) >> 16};
            const Sample sample = Filter(taps, weights, tintAlpha);
            Pixel& d = out[i];
            d = static_cast<Pixel>(blend(static_cast<uint32_t>(d), sample));
        }
    }
}

template <typename Pixel, typename Blend>
void RotateRows(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                const RowGeometry& g, uint32_t tintAlpha, Blend blend) {
    if (source.mIndices != nullptr) {
        const uint8_t* indices = source.mIndices;
        const uint32_t* palette = source.mPalette;
        RotateRowsFrom<Pixel>(
            target, source, srcRect, g, tintAlpha, [=](size_t i) { return palette[indices[i]]; },
            blend);
    } else {
        const uint32_t* argb = source.mArgb;
        RotateRowsFrom<Pixel>(
            target, source, srcRect, g, tintAlpha, [=](size_t i) { return argb[i]; }, blend);
    }
}

uint32_t KeepPart(const SurfaceChannel& ch, uint32_t d, uint32_t keep) {
    return (((d & ch.mMask) * keep) >> 8) & ch.mMask;
}

template <typename Pixel>
void DrawRotatedWhite(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                      const RowGeometry& g) {
    auto rows = [&](auto blend) { RotateRows<Pixel>(target, source, srcRect, g, 256, blend); };
    auto packed = [](const Sample& p) {
        return ((p.mRed >> 8) << 16) | ((p.mGreen >> 8) << 8) | (p.mBlue >> 8);
    };
    if (target.mRedHigh && target.Is565()) {
        rows([&](uint32_t d, const Sample& p) {
            const uint32_t q = packed(p);
            uint32_t t = ((((d << 16) | d) & 0x7E0F81F) * ((256 - p.mAlpha) >> 3) >> 5) & 0x7E0F81F;
            t += ((q & 0xFC00) << 11) + ((q >> 3) & 0x1F) + ((q >> 8) & 0xF800);
            return (t >> 16) | t;
        });
    } else if (target.mRedHigh && target.Is555()) {
        rows([&](uint32_t d, const Sample& p) {
            const uint32_t q = packed(p);
            uint32_t t = ((((d << 16) | d) & 0x3E07C1F) * ((256 - p.mAlpha) >> 3) >> 5) & 0x3E07C1F;
            t += ((q >> 3) & 0x1F) + ((q >> 9) & 0x7C00) + ((q & 0xF800) << 10);
            return (t >> 16) | t;
        });
    } else if (target.mRedHigh && !target.Is16()) {
        // Two channels per multiplication; the top byte becomes 0.
        rows([&](uint32_t d, const Sample& p) {
            const uint32_t keep = 256 - p.mAlpha;
            return packed(p) + ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) +
                   ((((d & 0xFF00) * keep) >> 8) & 0xFF00);
        });
    } else {
        rows([&](uint32_t d, const Sample& p) {
            const uint32_t keep = 256 - p.mAlpha;
            auto part = [&](const SurfaceChannel& ch, uint32_t sum) {
                return ((sum >> (16 - ch.mBits)) << ch.mShift) + KeepPart(ch, d, keep);
            };
            return part(target.mRed, p.mRed) | part(target.mGreen, p.mGreen) |
                   part(target.mBlue, p.mBlue);
        });
    }
}

template <typename Pixel>
void DrawRotatedTinted(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                       const RowGeometry& g, const Color& color) {
    const uint32_t tr = static_cast<uint32_t>(color.mRed) + 1;
    const uint32_t tg = static_cast<uint32_t>(color.mGreen) + 1;
    const uint32_t tb = static_cast<uint32_t>(color.mBlue) + 1;
    RotateRows<Pixel>(
        target, source, srcRect, g, static_cast<uint32_t>(color.mAlpha),
        [&](uint32_t d, const Sample& p) {
            const uint32_t keep = 256 - p.mAlpha;
            const SurfaceChannel& R = target.mRed;
            const SurfaceChannel& G = target.mGreen;
            const SurfaceChannel& B = target.mBlue;
            return ((((p.mRed * tr) >> (24 - R.mBits)) << R.mShift) + KeepPart(R, d, keep)) |
                   ((((p.mGreen * tg) >> (24 - G.mBits)) << G.mShift) + KeepPart(G, d, keep)) |
                   (((((p.mBlue >> 8) * tb) >> (16 - B.mBits)) << B.mShift) + KeepPart(B, d, keep));
        });
}

template <typename Pixel>
void DrawRotatedAdditive(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                         const RowGeometry& g, const Color& color) {
    const uint32_t a = static_cast<uint32_t>(color.mAlpha);
    const uint32_t tr = static_cast<uint32_t>(color.mRed) * a / 255;
    const uint32_t tg = static_cast<uint32_t>(color.mGreen) * a / 255;
    const uint32_t tb = static_cast<uint32_t>(color.mBlue) * a / 255;
    RotateRows<Pixel>(target, source, srcRect, g, 256, [&](uint32_t d, const Sample& p) {
        const SurfaceChannel& R = target.mRed;
        const SurfaceChannel& G = target.mGreen;
        const SurfaceChannel& B = target.mBlue;
        const uint32_t ri = (((p.mRed >> (16 - R.mBits)) * tr) >> 8) + ((d & R.mMask) >> R.mShift);
        const uint32_t gi = ((p.mGreen * tg) >> (24 - G.mBits)) + ((d & G.mMask) >> G.mShift);
        const uint32_t bi = ((p.mBlue * tb) >> (24 - B.mBits)) + ((d & B.mMask) >> B.mShift);
        return (static_cast<uint32_t>(R.mSaturate[ri]) << R.mShift) |
               (static_cast<uint32_t>(G.mSaturate[gi]) << G.mShift) |
               (static_cast<uint32_t>(B.mSaturate[bi]) << B.mShift);
    });
}

template <typename Pixel>
void DrawRotated(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                 const RowGeometry& g, const Color& color, int drawMode) {
    if (drawMode != 0) {
        DrawRotatedAdditive<Pixel>(target, source, srcRect, g, color);
    } else if (color == Color::White) {
        DrawRotatedWhite<Pixel>(target, source, srcRect, g);
    } else {
        DrawRotatedTinted<Pixel>(target, source, srcRect, g, color);
    }
}

}  // namespace

void BlitRotated(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                 const TRectD& destArea, float x, float y, float centerX, float centerY,
                 double angle, const Color& rawColor, int drawMode) {
    if (!target.IsDrawable() || destArea.mWidth <= 0 || destArea.mHeight <= 0) {
        return;
    }
    const Color color = ClampColor(rawColor);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    RowGeometry g;
    g.mX0 = static_cast<int>(destArea.mX);
    g.mY0 = static_cast<int>(destArea.mY);
    g.mLast0 = static_cast<int64_t>(destArea.mWidth - 1);
    g.mHeight = destArea.mHeight;
    g.mRx = static_cast<float>(g.mX0 - static_cast<double>(centerX) - x);
    g.mY = y;
    g.mCenterX = centerX;
    g.mCenterY = centerY;
    g.mCos = c;
    g.mSin = s;
    g.mCs = static_cast<int32_t>(c * 65536);
    g.mSn = static_cast<int32_t>(s * 65536);
    if (target.Is16()) {
        DrawRotated<uint16_t>(target, source, srcRect, g, color, drawMode);
    } else {
        DrawRotated<uint32_t>(target, source, srcRect, g, color, drawMode);
    }
}

}  // namespace SurfaceDraw
}  // namespace Lumo
