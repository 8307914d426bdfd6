// Fills, one-pixel lines, anti-aliased lines and coverage spans on a locked
// surface. The per-mask formulas work for any layout; the 5-6-5, 5-5-5 and
// 32-bit lanes blend all channels with one or two multiplications.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/surface/SurfaceLoops.h"

namespace Lumo {
namespace SurfaceDraw {
namespace {

// Applies pixelOf(old value) to every pixel of the rectangle.
template <typename PixelOf>
void ForEachPixel(const SurfaceTarget& target, const Rect& rect, PixelOf pixelOf) {
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
        if (target.Is16()) {
            uint16_t* row = target.Row16(y) + rect.mX;
            for (int i = 0; i < rect.mWidth; ++i) {
                row[i] = static_cast<uint16_t>(pixelOf(row[i]));
            }
        } else {
            uint32_t* row = target.Row32(y) + rect.mX;
            for (int i = 0; i < rect.mWidth; ++i) {
                row[i] = pixelOf(row[i]);
            }
        }
    }
}

// One pixel of a line, read and written in the target's depth. Lines are few
// pixels, so each one is checked against the image.
template <typename PixelOf>
void PlotPixel(const SurfaceTarget& target, int x, int y, PixelOf pixelOf) {
    if (x < 0 || y < 0 || x >= target.mWidth || y >= target.mHeight) {
        return;
    }
    if (target.Is16()) {
        uint16_t& p = target.Row16(y)[x];
        p = static_cast<uint16_t>(pixelOf(p));
    } else {
        uint32_t& p = target.Row32(y)[x];
        p = pixelOf(p);
    }
}

struct ChannelColor {
    const SurfaceChannel* mChannel;
    uint32_t mValue;  // the colour's 8-bit channel
};

// The additive pixel of fills and lines: each channel saturates at its maximum.
struct AddPixel {
    ChannelColor mChannels[3];
    uint32_t mAdd[3];  // (Ac x c) / 255 at the channel's bit count

    AddPixel(const SurfaceTarget& target, const Color& color) {
        const uint32_t a = static_cast<uint32_t>(color.mAlpha);
        mChannels[0] = {&target.mRed, static_cast<uint32_t>(color.mRed)};
        mChannels[1] = {&target.mGreen, static_cast<uint32_t>(color.mGreen)};
        mChannels[2] = {&target.mBlue, static_cast<uint32_t>(color.mBlue)};
        for (int i = 0; i < 3; ++i) {
            mAdd[i] = ((a * mChannels[i].mValue) / 255) >> (8 - mChannels[i].mChannel->mBits);
        }
    }
    uint32_t operator()(uint32_t d) const {
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const SurfaceChannel& ch = *mChannels[i].mChannel;
            out |= static_cast<uint32_t>(ch.mSaturate[mAdd[i] + ((d & ch.mMask) >> ch.mShift)])
                   << ch.mShift;
        }
        return out;
    }
};

// The sum over the surface's three channel masks of f(mask, the colour's
// 8-bit channel), each term kept inside its mask: a colour in the surface's
// layout.
template <typename PerChannel>
uint32_t SumOverMasks(const SurfaceTarget& target, const Color& color, PerChannel f) {
    return f(target.mRed.mMask, static_cast<uint32_t>(color.mRed)) +
           f(target.mGreen.mMask, static_cast<uint32_t>(color.mGreen)) +
           f(target.mBlue.mMask, static_cast<uint32_t>(color.mBlue));
}

// The colour in the surface's layout, each channel scaled to its mask.
uint32_t InSurfaceLayout(const SurfaceTarget& target, const Color& color) {
    return SumOverMasks(target, color, [](uint32_t m, uint32_t c) { return ((c * m) >> 8) & m; });
}

// The walk of the one-pixel line: the first pixel at the truncated start, then
// one pixel per row (y-major) or column (x-major), the minor coordinate moved by
// an integer error term; the walk stops when it would leave the end points' box.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot plot) {
    // Walked along its major axis a (y for a y-major line, x otherwise), the
    // minor axis b following; the same walk serves both directions.
    const bool yMajor = std::fabs(x2 - x1) <= std::fabs(y2 - y1);
    double a1 = yMajor ? y1 : x1, b1 = yMajor ? x1 : y1;
    double a2 = yMajor ? y2 : x2, b2 = yMajor ? x2 : y2;
    const double minA = std::min(a1, a2), maxA = std::max(a1, a2);
    const double minB = std::min(b1, b2), maxB = std::max(b1, b2);
    auto put = [&](int a, int b) {
        if (yMajor) {
            plot(b, a);
        } else {
            plot(a, b);
        }
    };
    double da = a2 - a1;
    double db = b2 - b1;
    if (da < 0) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        da = -da;
        db = -db;
    }
    const int step = db < 0 ? -1 : 1;
    db = std::fabs(db);
    int b = static_cast<int>(b1);
    put(static_cast<int>(a1), b);
    const int twoDb = static_cast<int>(2 * db);
    const int twoDiff = static_cast<int>(2 * (db - da));
    int error = static_cast<int>((b1 - static_cast<int>(b1)) * static_cast<int>(2 * db) +
                                 static_cast<int>(2 * db - da));
    for (int a = static_cast<int>(a1 + 1); a <= a2; ++a) {
        if (error < 1) {
            error += twoDb;
        } else {
            b += step;
            if (b < minB || b > maxB || a < minA || a > maxA) {
                return;
            }
            error += twoDiff;
        }
        put(a, b);
    }
}

// A translucent fill of one 32-bit row in the usual layout: each channel
// weighed by keep (1..256), plus the colour's part t. Each weighed channel fits
// a 16-bit lane, so the SSE2 body gives the same pixels as the scalar one.
void FadeRow32(uint32_t* row, int count, uint32_t keep, uint32_t t) {
    int i = 0;
#if defined(__SSE2__)
    if (keep < 256) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i colour = _mm_set1_epi32(0xFFFFFF);
        const __m128i weight = _mm_set1_epi16(static_cast<short>(keep));
        const __m128i add = _mm_set1_epi32(static_cast<int>(t));
        for (; i + 4 <= count; i += 4) {
            const __m128i d =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)), colour);
            const __m128i lo =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), weight), 8);
            const __m128i hi =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), weight), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                             _mm_add_epi32(_mm_packus_epi16(lo, hi), add));
        }
    }
#endif
    for (; i < count; ++i) {
        const uint32_t d = row[i];
        row[i] = t + ((((d & 0xFF0000) * keep) >> 8) & 0xFF0000) +
                 ((((d & 0xFF00) * keep) >> 8) & 0xFF00) + (((d & 0xFF) * keep) >> 8);
    }
}

}  // namespace

void FillRectPlain(const SurfaceTarget& target, const Rect& rect, const Color& rawColor) {
    if (!target.IsDrawable() || rect.mWidth <= 0 || rect.mHeight <= 0) {
        return;
    }
    const Color color = ClampColor(rawColor);
    const uint32_t a = static_cast<uint32_t>(color.mAlpha);
    if (a == 255) {
        // 16 bits: a full channel gives the mask's maximum; 32 bits: no + 1, so 255 gives 254.
        const uint32_t extra = target.Is16() ? 1 : 0;
        const uint32_t value = SumOverMasks(target, color, [extra](uint32_t m, uint32_t c) {
            return (((c + extra) * m) >> 8) & m;
        });
        ForEachPixel(target, rect, [value](uint32_t) { return value; });
        return;
    }
    const uint32_t round = target.Is16() ? 128 : 127;
    const uint32_t t = SumOverMasks(target, color, [a, round](uint32_t m, uint32_t c) {
        return (((((a * c) + round) >> 8) + 1) * m >> 8) & m;
    });
    const uint32_t keep = 256 - a;
    const uint32_t rm = target.mRed.mMask, gm = target.mGreen.mMask, bm = target.mBlue.mMask;
    if (target.Is16()) {
        ForEachPixel(target, rect, [=](uint32_t d) {
            return t + ((((d & rm) * keep + rm) >> 8) & rm) + ((((d & gm) * keep + gm) >> 8) & gm) +
                   ((((d & bm) * keep + bm) >> 8) & bm);
        });
    } else if (rm == 0xFF0000 && gm == 0xFF00 && bm == 0xFF) {
        for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
            FadeRow32(target.Row32(y) + rect.mX, rect.mWidth, keep, t);
        }
    } else {
        ForEachPixel(target, rect, [=](uint32_t d) {
            return t + ((((d & rm) * keep) >> 8) & rm) + ((((d & gm) * keep) >> 8) & gm) +
                   ((((d & bm) * keep) >> 8) & bm);
        });
    }
}

void FillRectAdditive(const SurfaceTarget& target, const Rect& rect, const Color& color) {
    if (!target.IsDrawable() || rect.mWidth <= 0 || rect.mHeight <= 0) {
        return;
    }
    ForEachPixel(target, rect, AddPixel(target, ClampColor(color)));
}

void DrawLinePlain(const SurfaceTarget& target, double x1, double y1, double x2, double y2,
                   const Color& rawColor) {
    if (!target.IsDrawable()) {
        return;
    }
    const Color color = ClampColor(rawColor);
    const uint32_t a = static_cast<uint32_t>(color.mAlpha);
    if (a == 255) {
        // Rounded by half a mask: full white is one step below each channel's maximum.
        const uint32_t value = SumOverMasks(
            target, color, [](uint32_t m, uint32_t c) { return (((c * m) + (m >> 1)) >> 8) & m; });
        WalkLine(x1, y1, x2, y2, [&](int x, int y) {
            PlotPixel(target, x, y, [value](uint32_t) { return value; });
        });
        return;
    }
    const uint32_t t = SumOverMasks(target, color, [a](uint32_t m, uint32_t c) {
        return (((m >> 1) + m * (((a * c) + 128) >> 8)) >> 8) & m;
    });
    const uint32_t keep = 256 - a;
    const uint32_t masks[3] = {target.mRed.mMask, target.mGreen.mMask, target.mBlue.mMask};
    auto blend = [&](uint32_t d) {
        uint32_t out = t;
        for (const uint32_t m : masks) {
            out += (((m >> 1) + keep * (d & m)) >> 8) & m;
        }
        return out;
    };
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { PlotPixel(target, x, y, blend); });
}

void DrawLineAdditive(const SurfaceTarget& target, double x1, double y1, double x2, double y2,
                      const Color& color) {
    if (!target.IsDrawable()) {
        return;
    }
    const AddPixel add(target, ClampColor(color));
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { PlotPixel(target, x, y, add); });
}

void DrawLineAAPlain(const SurfaceTarget& target, double x1, double y1, double x2, double y2,
                     const Color& rawColor) {
    if (!target.IsDrawable()) {
        return;
    }
    const Color color = ClampColor(rawColor);
    int x0 = static_cast<int>(x1), y0 = static_cast<int>(y1);
    int xe = static_cast<int>(x2), ye = static_cast<int>(y2);
    if (y0 > ye) {
        std::swap(x0, xe);
        std::swap(y0, ye);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int dx = xe - x0;
    const int dy = ye - y0;
    double fx = x2 - x1;
    const double fy = y2 - y1;
    int xStep = 1;
    if (dx < 0) {
        dx = -dx;
        fx = -fx;
        xStep = -1;
    }

    const SurfaceChannel* channels[3] = {&target.mRed, &target.mGreen, &target.mBlue};
    const uint32_t col = InSurfaceLayout(target, color);
    const uint32_t alpha = static_cast<uint32_t>(color.mAlpha);
    const bool is565 = target.Is565();
    const bool is555 = target.Is555();
    const bool is16 = target.Is16();

    auto blend = [&](uint32_t d, uint32_t w) -> uint32_t {
        if (!is16) {
            return (((((d & 0xFF00FF) * (256 - w)) + ((col & 0xFF00FF) * w)) >> 8) & 0xFF00FF) |
                   (((((d & 0xFF00) * (256 - w)) + ((col & 0xFF00) * w)) >> 8) & 0xFF00);
        }
        if (is565) {
            return Fold(((Spread565(col) * (w >> 3)) >> 5) & 0x7E0F81F) +
                   Fold(((Spread565(d) * ((256 - w) >> 3)) >> 5) & 0x7E0F81F);
        }
        if (is555) {
            return Fold(((Spread555(col) * (w >> 3)) >> 5) & 0x3E07C1F) +
                   Fold(((Spread555(d) * ((256 - w) >> 3)) >> 5) & 0x3E07C1F);
        }
        uint32_t out = 0;
        for (const SurfaceChannel* ch : channels) {
            const uint32_t m = ch->mMask;
            out += ((((d & m) * (256 - w)) + ((col & m) * w)) >> 8) & m;
        }
        return out;
    };
    // Weights of the pixel on the line and of its neighbour across it, from the
    // fractional position held in acc.
    auto weightOf = [alpha](int64_t acc, bool neighbour) {
        uint32_t w = 255 - ((static_cast<uint32_t>(acc) >> 8) & 0xFF);
        if (neighbour) {
            w = 255 - w;
        }
        if (alpha < 255) {
            w = ((alpha + 1) * w) >> 8;
        }
        return w;
    };
    auto draw = [&](int x, int y, int64_t acc, bool neighbour) {
        const uint32_t w = weightOf(acc, neighbour);
        PlotPixel(target, x, y, [&](uint32_t d) { return blend(d, w); });
    };

    int64_t acc = static_cast<int64_t>(std::fabs(x1 - x0) * std::fabs(y1 - y0) * 65536);
    int x = x0, y = y0;
    if (dx >= dy) {
        draw(x0, y0, acc, false);
        if (dx > 1) {
            // A minor-axis difference that shrinks while its truncation does not
            // would step backwards; such a line stays on its row.
            const int64_t step = std::max<int64_t>(0, static_cast<int64_t>(65536 * fy / fx));
            for (int i = 0; i < dx - 1; ++i) {
                acc += step;
                if (acc > 0xFFFF) {
                    acc &= 0xFFFF;
                    ++y;
                }
                x += xStep;
                draw(x, y, acc, false);
                if (y < target.mHeight - 1) {
                    draw(x, y + 1, acc, true);
                }
            }
        }
    } else {
        draw(x0, y0, acc, false);
        if (dy > 1) {
            const int64_t step = std::max<int64_t>(0, static_cast<int64_t>(65536 * fx / fy));
            for (int i = 0; i < dy - 1; ++i) {
                acc += step;
                if (acc > 0xFFFF) {
                    acc &= 0xFFFF;
                    x += xStep;
                }
                ++y;
                draw(x, y, acc, false);
                if (x + xStep >= 0 && x + xStep < target.mWidth) {
                    draw(x + xStep, y, acc, true);
                }
            }
        }
    }
    draw(xe, ye, acc, false);
}

void FillSpansCovered(const SurfaceTarget& target, const Span* spans, int numSpans,
                      const Color& rawColor, const uint8_t* coverage, int coverX, int coverY,
                      int coverPitch, int coverHeight) {
    if (!target.IsDrawable() || spans == nullptr || coverage == nullptr) {
        return;
    }
    const Color color = ClampColor(rawColor);
    const SurfaceChannel* channels[3] = {&target.mRed, &target.mGreen, &target.mBlue};
    const uint32_t packed = InSurfaceLayout(target, color);
    const uint32_t alpha = static_cast<uint32_t>(color.mAlpha);
    auto mix = [&](uint32_t d, uint32_t c) {
        uint32_t out = 0;
        for (const SurfaceChannel* ch : channels) {
            const uint32_t m = ch->mMask;
            out |= ((((d & m) * (256 - c)) + ((packed & m) * c)) >> 8) & m;
        }
        return out;
    };
    for (int n = 0; n < numSpans; ++n) {
        const Span& span = spans[n];
        const int coverRow = span.mY - coverY;
        if (span.mY < 0 || span.mY >= target.mHeight || coverRow < 0 || coverRow >= coverHeight) {
            continue;
        }
        const int first = std::max({span.mX, 0, coverX});
        const int last = std::min({span.mX + span.mWidth, target.mWidth, coverX + coverPitch});
        const uint8_t* cover = coverage + static_cast<size_t>(coverRow) * coverPitch;
        for (int x = first; x < last; ++x) {
            const uint32_t c = ((cover[x - coverX] + 1u) * alpha) >> 8;
            if (target.Is16()) {
                uint16_t& p = target.Row16(span.mY)[x];
                p = static_cast<uint16_t>(mix(p, c));
            } else {
                uint32_t& p = target.Row32(span.mY)[x];
                p = mix(p, c);
            }
        }
    }
}

}  // namespace SurfaceDraw
}  // namespace Lumo
