// Blits of a source rectangle onto a locked surface: the volatile road (straight
// alpha per pixel), the native road (premultiplied native words walked by runs
// of one alpha class), the copy road and the additive runs.
#include <algorithm>
#include <cstring>

#include "render/surface/SurfaceLoops.h"

namespace Lumo {
namespace SurfaceDraw {
namespace {

constexpr uint32_t kMask565 = 0x7E0F81F;
constexpr uint32_t kMask555 = 0x3E07C1F;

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
        const size_t rowStart =
            static_cast<size_t>(srcRect.mY + r) * source.mWidth + static_cast<size_t>(srcRect.mX);
        int i = 0;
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

template <typename Pixel>
uint32_t NativePartialWhite(const SurfaceTarget& target, uint32_t d, uint32_t v) {
    const uint32_t keep = 256 - (v >> 24);
    if constexpr (sizeof(Pixel) == 4) {
        return ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * keep) >> 8) & 0xFF00) +
               v;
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
    const bool straightCopy = !mirrored && source.mIndices == nullptr && sizeof(Pixel) == 4;
    WalkRuns<Pixel>(target, source, x, y, srcRect, mirrored,
                    [&](Pixel* out, int step, size_t first, int n) {
                        const uint32_t alpha = source.NativeAt(first) >> 24;
                        if (alpha == 0) {
                            return;
                        }
                        if (alpha == 255) {
                            if (straightCopy) {
                                std::memcpy(out, source.mNative + first, n * sizeof(Pixel));
                                return;
                            }
                            for (int k = 0; k < n; ++k) {
                                out[k * step] = static_cast<Pixel>(source.NativeAt(first + k));
                            }
                            return;
                        }
                        for (int k = 0; k < n; ++k) {
                            Pixel& d = out[k * step];
                            d = static_cast<Pixel>(
                                NativePartialWhite<Pixel>(target, d, source.NativeAt(first + k)));
                        }
                    });
}

// ---- Native road, another colour ----

struct TintedNative {
    uint32_t mColorAlpha;
    uint32_t mFactor[3];  // premultiplied tint channels cr, cg, cb
    bool mGrey;
};

template <typename Pixel>
uint32_t NativeTinted(const SurfaceTarget& target, const TintedNative& tint, uint32_t d,
                      uint32_t v) {
    const uint32_t alpha = v >> 24;
    const bool opaque = alpha == 255 && tint.mColorAlpha == 255;
    const uint32_t inv = 256 - (alpha * tint.mColorAlpha) / 255;
    const uint32_t f = tint.mFactor[0];
    if (tint.mGrey) {
        if constexpr (sizeof(Pixel) == 4) {
            if (opaque) {
                return ((((v & 0xFF00FF) * f) >> 8) & 0xFF00FF) +
                       ((((v & 0xFF00) * f) >> 8) & 0xFF00);
            }
            return (((((d & 0xFF00FF) * inv) + ((v & 0xFF00FF) * f)) >> 8) & 0xFF00FF) +
                   (((((d & 0xFF00) * inv) + ((v & 0xFF00) * f)) >> 8) & 0xFF00);
        } else {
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

template <typename Pixel>
void BlitNativeTinted(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                      const Rect& srcRect, const Color& color, bool mirrored) {
    TintedNative tint;
    tint.mColorAlpha = static_cast<uint32_t>(color.mAlpha);
    tint.mFactor[0] = (tint.mColorAlpha * static_cast<uint32_t>(color.mRed)) / 255;
    tint.mFactor[1] = (tint.mColorAlpha * static_cast<uint32_t>(color.mGreen)) / 255;
    tint.mFactor[2] = (tint.mColorAlpha * static_cast<uint32_t>(color.mBlue)) / 255;
    tint.mGrey = tint.mFactor[0] == tint.mFactor[1] && tint.mFactor[1] == tint.mFactor[2];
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
        const uint32_t channels[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
        const SurfaceChannel* masks[3] = {&target.mRed, &target.mGreen, &target.mBlue};
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = masks[i]->mMask;
            out += ((((d & m) * (256 - a)) + ((channels[i] * a * m) >> 8) + (m >> 1)) >> 8) & m;
        }
        return out;
    } else {
        if (target.mRedHigh) {
            const uint32_t d1 = d & 0xFF00FF;
            const uint32_t d2 = d & 0xFF00;
            return ((d1 + ((((s & 0xFF00FF) - d1) * a) >> 8)) & 0xFF00FF) |
                   ((d2 + ((((s & 0xFF00) - d2) * a) >> 8)) & 0xFF00);
        }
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

template <typename Pixel>
void BlitAdditiveRows(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                      const Rect& srcRect, const Color& color, bool mirrored) {
    const SurfaceChannel* channels[3] = {&target.mRed, &target.mGreen, &target.mBlue};
    const bool white = color == Color::White;
    const uint32_t a = static_cast<uint32_t>(color.mAlpha);
    const uint32_t factors[3] = {(a * static_cast<uint32_t>(color.mRed)) / 255,
                                 (a * static_cast<uint32_t>(color.mGreen)) / 255,
                                 (a * static_cast<uint32_t>(color.mBlue)) / 255};
    WalkRuns<Pixel>(target, source, x, y, srcRect, mirrored,
                    [&](Pixel* out, int step, size_t first, int n) {
                        if ((source.NativeAt(first) & 0xFFFFFF) == 0) {
                            return;
                        }
                        for (int k = 0; k < n; ++k) {
                            Pixel& d = out[k * step];
                            const uint32_t v = source.NativeAt(first + k);
                            uint32_t result = 0;
                            for (int i = 0; i < 3; ++i) {
                                const SurfaceChannel& ch = *channels[i];
                                const uint32_t index =
                                    white ? ((d & ch.mMask) + (v & ch.mMask)) >> ch.mShift
                                          : ((d & ch.mMask) >> ch.mShift) +
                                                (factors[i] * ((v & ch.mMask) >> ch.mShift)) / 256;
                                result |= static_cast<uint32_t>(ch.mSaturate[index]) << ch.mShift;
                            }
                            d = static_cast<Pixel>(result);
                        }
                    });
}

}  // namespace

void BlitVolatile(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                  const Rect& srcRect) {
    if (!target.IsDrawable()) {
        return;
    }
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
    const bool keyed = source.mHasTrans;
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
        BlitAdditiveRows<uint16_t>(target, source, x, y, srcRect, ClampColor(color), mirrored);
    } else {
        BlitAdditiveRows<uint32_t>(target, source, x, y, srcRect, ClampColor(color), mirrored);
    }
}

}  // namespace SurfaceDraw
}  // namespace Lumo
