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

// Walks the rows of the destination area the rotated source covers: for each,
// row(rowY, first, last, u, v) with the row's first and last pixel (offsets
// from the area's left edge) and u, v the 16.16 source position of pixel first.
template <typename Row>
void ForEachRotatedRow(const Rect& srcRect, const RowGeometry& g, Row row) {
    const long double lc = g.mCos, ls = g.mSin;
    const float centerX = g.mCenterX, centerY = g.mCenterY;
    for (int r = 0; r < g.mHeight; ++r) {
        const int rowY = g.mY0 + r;
        const float ry = static_cast<float>(rowY - centerY - g.mY);
        const int64_t u = static_cast<int64_t>(65536.0L * (g.mRx * lc - ry * ls + centerX));
        const int64_t v = static_cast<int64_t>(65536.0L * (g.mRx * ls + ry * lc + centerY));
        int64_t first = 0;
        int64_t last = g.mLast0;
        if (!LimitAxis(u, g.mCs, srcRect.mWidth, 0x7FFF, first, last) ||
            !LimitAxis(v, g.mSn, srcRect.mHeight, 0, first, last) || first > last) {
            continue;
        }
        row(rowY, first, last, u + first * g.mCs, v + first * g.mSn);
    }
}

template <typename Pixel>
Pixel* RotatedRowStart(const SurfaceTarget& target, const RowGeometry& g, int rowY) {
    if constexpr (sizeof(Pixel) == 2) {
        return target.Row16(rowY) + g.mX0;
    } else {
        return target.Row32(rowY) + g.mX0;
    }
}

// Odd 16-bit fractions keep every product within 32 unsigned bits.
inline uint32_t OddFraction(int64_t coordinate) {
    return (static_cast<uint32_t>(coordinate) & 0xFFFE) + 1;
}

// Pixels i..last of one row, one at a time: the four taps through tapAt(index),
// their bilinear weights, and blend(pixel, sample).
template <typename Pixel, typename TapAt, typename Blend>
void RotatePixels(Pixel* out, int64_t i, int64_t last, int64_t u, int64_t v, const RowGeometry& g,
                  size_t base, size_t stride, uint32_t tintAlpha, TapAt tapAt, Blend blend) {
    for (; i <= last; ++i, u += g.mCs, v += g.mSn) {
        const size_t tap =
            base + static_cast<size_t>(v >> 16) * stride + static_cast<size_t>(u >> 16);
        const uint32_t taps[4] = {tapAt(tap), tapAt(tap + 1), tapAt(tap + stride),
                                  tapAt(tap + stride + 1)};
        const uint32_t fx = OddFraction(u);
        const uint32_t fy = OddFraction(v);
        const uint32_t weights[4] = {((65536 - fx) * (65536 - fy)) >> 16, (fx * (65536 - fy)) >> 16,
                                     ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
        const Sample sample = Filter(taps, weights, tintAlpha);
        Pixel& d = out[i];
        d = static_cast<Pixel>(blend(static_cast<uint32_t>(d), sample));
    }
}

// Runs blend(pixel, sample) over every destination pixel the rotated source
// covers, reading taps through tapAt(index). tintAlpha < 256 scales each tap's
// weight by the colour's alpha first.
template <typename Pixel, typename TapAt, typename Blend>
void RotateRowsFrom(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                    const RowGeometry& g, uint32_t tintAlpha, TapAt tapAt, Blend blend) {
    const size_t stride = static_cast<size_t>(source.mWidth);
    const size_t base = static_cast<size_t>(srcRect.mY) * stride + static_cast<size_t>(srcRect.mX);
    ForEachRotatedRow(srcRect, g, [&](int rowY, int64_t first, int64_t last, int64_t u, int64_t v) {
        RotatePixels(RotatedRowStart<Pixel>(target, g, rowY), first, last, u, v, g, base, stride,
                     tintAlpha, tapAt, blend);
    });
}

// The untinted blend on the usual 32-bit layout: each channel T >> 8 plus the
// destination's channel x (256 - A) >> 8; the top byte becomes 0. No channel
// carries, as T <= 255 x A.
inline uint32_t BlendWhite32(uint32_t d, const Sample& p) {
    const uint32_t keep = 256 - p.mAlpha;
    const uint32_t packed = ((p.mRed >> 8) << 16) | ((p.mGreen >> 8) << 8) | (p.mBlue >> 8);
    return packed + ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) +
           ((((d & 0xFF00) * keep) >> 8) & 0xFF00);
}

#if defined(__SSE2__)
// Four pixels' taps as 32-bit lanes, one register per tap: the top pair of each
// pixel at its tap index, the bottom pair one source row further.
struct FourTaps {
    __m128i mTap[4];
};

inline __m128i LoadPair(const uint32_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

inline FourTaps GatherTaps(const uint32_t* argb, const size_t index[4], size_t stride) {
    const __m128i top01 = _mm_unpacklo_epi32(LoadPair(argb + index[0]), LoadPair(argb + index[1]));
    const __m128i top23 = _mm_unpacklo_epi32(LoadPair(argb + index[2]), LoadPair(argb + index[3]));
    const __m128i bottom01 =
        _mm_unpacklo_epi32(LoadPair(argb + index[0] + stride), LoadPair(argb + index[1] + stride));
    const __m128i bottom23 =
        _mm_unpacklo_epi32(LoadPair(argb + index[2] + stride), LoadPair(argb + index[3] + stride));
    return FourTaps{{_mm_unpacklo_epi64(top01, top23), _mm_unpackhi_epi64(top01, top23),
                     _mm_unpacklo_epi64(bottom01, bottom23),
                     _mm_unpackhi_epi64(bottom01, bottom23)}};
}

// The untinted rotated blit on the usual 32-bit layout, four pixels at a time
// with the arithmetic of Filter and BlendWhite32 in 32-bit lanes: every value
// that is 16 bits wide sits in a lane's low half with a zero high half, so the
// 16-bit multiplies give the same floors; blue and red (and green and alpha)
// share a lane as two 16-bit halves. Advances i, u and v past the pixels drawn.
void RotateWhite32Fours(uint32_t* out, const uint32_t* argb, size_t base, size_t stride,
                        const RowGeometry& g, int64_t& i, int64_t last, int64_t& u, int64_t& v) {
    const __m128i lowByteOfHalves = _mm_set1_epi32(0xFF00FF);
    const __m128i even = _mm_set1_epi32(0xFFFE);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i whole = _mm_set1_epi32(65536);
    const __m128i full = _mm_set1_epi32(256);
    const __m128i greenByte = _mm_set1_epi32(0xFF);
    // The fractions' low 16 bits; the lanes wrap as the 64-bit positions would.
    const int32_t cs = static_cast<int32_t>(g.mCs), sn = static_cast<int32_t>(g.mSn);
    const __m128i stepU = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(cs) * 4u));
    const __m128i stepV = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(sn) * 4u));
    const int32_t u0 = static_cast<int32_t>(u), v0 = static_cast<int32_t>(v);
    auto lanes = [](int32_t start, int32_t step) {
        const uint32_t s = static_cast<uint32_t>(start), d = static_cast<uint32_t>(step);
        return _mm_set_epi32(static_cast<int32_t>(s + 3 * d), static_cast<int32_t>(s + 2 * d),
                             static_cast<int32_t>(s + d), static_cast<int32_t>(s));
    };
    __m128i fracU = lanes(u0, cs), fracV = lanes(v0, sn);
    for (; i + 3 <= last; i += 4) {
        size_t index[4];
        for (int k = 0; k < 4; ++k, u += g.mCs, v += g.mSn) {
            index[k] = base + static_cast<size_t>(v >> 16) * stride + static_cast<size_t>(u >> 16);
        }
        const FourTaps taps = GatherTaps(argb, index, stride);
        const __m128i fx = _mm_add_epi32(_mm_and_si128(fracU, even), one);
        const __m128i fy = _mm_add_epi32(_mm_and_si128(fracV, even), one);
        const __m128i gx = _mm_sub_epi32(whole, fx), gy = _mm_sub_epi32(whole, fy);
        const __m128i weights[4] = {_mm_mulhi_epu16(gx, gy), _mm_mulhi_epu16(fx, gy),
                                    _mm_mulhi_epu16(gx, fy), _mm_mulhi_epu16(fx, fy)};
        fracU = _mm_add_epi32(fracU, stepU);
        fracV = _mm_add_epi32(fracV, stepV);
        __m128i alpha = _mm_setzero_si128();
        __m128i blueRed = _mm_setzero_si128();
        __m128i greenAlpha = _mm_setzero_si128();
        for (int t = 0; t < 4; ++t) {
            const __m128i tap = taps.mTap[t];
            const __m128i k = _mm_mulhi_epu16(weights[t], _mm_srli_epi32(tap, 24));
            const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
            alpha = _mm_add_epi32(alpha, k);
            blueRed =
                _mm_add_epi16(blueRed, _mm_mullo_epi16(_mm_and_si128(tap, lowByteOfHalves), kk));
            greenAlpha = _mm_add_epi16(greenAlpha, _mm_mullo_epi16(_mm_srli_epi16(tap, 8), kk));
        }
        const __m128i keep = _mm_sub_epi32(full, alpha);
        const __m128i keep2 = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i outBlueRed = _mm_add_epi16(
            _mm_srli_epi16(blueRed, 8),
            _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, lowByteOfHalves), keep2), 8));
        const __m128i outGreen =
            _mm_add_epi16(_mm_srli_epi16(greenAlpha, 8),
                          _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), keep2), 8));
        _mm_storeu_si128(
            at, _mm_or_si128(outBlueRed, _mm_slli_epi32(_mm_and_si128(outGreen, greenByte), 8)));
    }
}
#endif

// The untinted rotated blit from straight ARGB pixels on the usual 32-bit
// layout: groups of four where SSE2 is there, the rest one at a time.
void RotateWhite32(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                   const RowGeometry& g) {
    const size_t stride = static_cast<size_t>(source.mWidth);
    const size_t base = static_cast<size_t>(srcRect.mY) * stride + static_cast<size_t>(srcRect.mX);
    const uint32_t* argb = source.mArgb;
    ForEachRotatedRow(srcRect, g, [&](int rowY, int64_t first, int64_t last, int64_t u, int64_t v) {
        uint32_t* out = RotatedRowStart<uint32_t>(target, g, rowY);
#if defined(__SSE2__)
        RotateWhite32Fours(out, argb, base, stride, g, first, last, u, v);
#endif
        RotatePixels(
            out, first, last, u, v, g, base, stride, 256, [=](size_t i) { return argb[i]; },
            BlendWhite32);
    });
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
        if constexpr (sizeof(Pixel) == 4) {
            if (source.mIndices == nullptr && target.mRed.mMask == 0xFF0000 &&
                target.mGreen.mMask == 0xFF00 && target.mBlue.mMask == 0xFF) {
                RotateWhite32(target, source, srcRect, g);
                return;
            }
        }
        // Two channels per multiplication; the top byte becomes 0.
        rows(BlendWhite32);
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
