// The readable reference of the transformed drawing's row loops: one pixel at a
// time, each formula written beside its code. The vector tables must match it
// byte for byte.
#include <algorithm>
#include <array>
#include <utility>

#include "render/PixelBlend.h"
#include "render/software/SpanRows.h"

namespace Lumo {
namespace SpanRows {

// Rotated blit. The weights are area x alpha, so the sum S / 256 is a
// premultiplied colour and W its coverage (0..254 for an opaque neighbourhood):
//   W >= 251: d' = C, alpha 255
//   else:     A = 256 - ((256 - da)(256 - W) >> 8)
//             d' = (floor(d da / 256)(256 - W) + 256 C) / A, alpha A - 1
//   additive: d' = min(255, d + C')
void RotatedPixel(uint32_t& d, const uint32_t taps[4], uint32_t fx, uint32_t fy,
                  const RotatedColor& color) {
    const uint32_t area[4] = {((65536 - fx) * (65536 - fy)) >> 16, (fx * (65536 - fy)) >> 16,
                              ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
    uint32_t weightSum = 0;
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t w = (area[i] * (taps[i] >> 24)) >> 16;
        if (!color.mWhite && !color.mAdditive) {
            w = (w * color.mAlpha) >> 8;
        }
        weightSum += w;
        sr += ((taps[i] >> 16) & 0xFF) * w;
        sg += ((taps[i] >> 8) & 0xFF) * w;
        sb += (taps[i] & 0xFF) * w;
    }
    if (weightSum == 0) {
        return;
    }
    uint32_t r = sr >> 8, g = sg >> 8, b = sb >> 8;
    if (color.mAdditive) {
        if (!color.mWhite) {
            r = (r * color.mAddRed) >> 8;
            g = (g * color.mAddGreen) >> 8;
            b = (b * color.mAddBlue) >> 8;
        }
        r = std::min<uint32_t>(255, ((d >> 16) & 0xFF) + r);
        g = std::min<uint32_t>(255, ((d >> 8) & 0xFF) + g);
        b = std::min<uint32_t>(255, (d & 0xFF) + b);
        d = (d & 0xFF000000) | (r << 16) | (g << 8) | b;
        return;
    }
    if (!color.mWhite) {
        r = (r * (color.mRed + 1)) >> 8;
        g = (g * (color.mGreen + 1)) >> 8;
        b = (b * (color.mBlue + 1)) >> 8;
    }
    if (weightSum >= 251) {
        d = 0xFF000000 | (r << 16) | (g << 8) | b;
        return;
    }
    const uint32_t da = d >> 24;
    const uint32_t keep = 256 - weightSum;
    const uint32_t outA = 256 - (((256 - da) * keep) >> 8);
    const auto mix = [&](uint32_t dc, uint32_t c) {
        return ((((dc * da) >> 8) * keep) + 256 * c) / outA;
    };
    d = ((outA - 1) << 24) | (mix((d >> 16) & 0xFF, r) << 16) | (mix((d >> 8) & 0xFF, g) << 8) |
        mix(d & 0xFF, b);
}

namespace {

// A fixed-point value stepped once per pixel. Every pixel the caller hands a
// row for has its value within 32 bits, but the step past the last pixel may
// leave them: the sum is kept unsigned, where it wraps instead of being
// undefined, and is never read there.
class FixedWalk {
public:
    FixedWalk(int32_t start, int32_t step)
        : mAt(static_cast<uint32_t>(start)), mStep(static_cast<uint32_t>(step)) {}
    int32_t At() const { return static_cast<int32_t>(mAt); }
    void Step() { mAt += mStep; }

private:
    uint32_t mAt;
    uint32_t mStep;
};

// The taps of each pixel are the 2 x 2 neighbourhood at (u >> 16, v >> 16); the
// fractions are made odd so that no weight is a whole 65536.
void RotatedRow(uint32_t* dest, int count, const RotatedWalk& walk, const RotatedColor& color) {
    FixedWalk u(walk.mU, walk.mDu);
    FixedWalk v(walk.mV, walk.mDv);
    const size_t stride = static_cast<size_t>(walk.mStride);
    for (int i = 0; i < count; ++i, u.Step(), v.Step()) {
        const uint32_t* tap =
            walk.mSource + static_cast<size_t>(v.At() >> 16) * stride + (u.At() >> 16);
        const uint32_t taps[4] = {tap[0], tap[1], tap[stride], tap[stride + 1]};
        const uint32_t fx = (static_cast<uint32_t>(u.At()) & 0xFFFE) + 1;
        const uint32_t fy = (static_cast<uint32_t>(v.At()) & 0xFFFE) + 1;
        RotatedPixel(dest[i], taps, fx, fy, color);
    }
}

inline uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Multiplier arithmetic shared with the rotated blit: c x (t + 1) / 256, so that a
// multiplier of 255 keeps c and 0 gives 0.
inline uint32_t Modulate(uint32_t c, uint32_t t) {
    return (c * (t + 1)) >> 8;
}

inline uint32_t ClampByte(int32_t fixed8_16) {
    const int value = fixed8_16 >> 16;
    return static_cast<uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Nearest texel: texel k covers [k, k + 1) in texture space.
inline uint32_t SampleNearest(const SpanTexture& t, int32_t u, int32_t v) {
    u = std::clamp(u, 0, t.mMaxU);
    v = std::clamp(v, 0, t.mMaxV);
    return t.mPixels[(v >> 16) * t.mWidth + (u >> 16)];
}

constexpr int32_t kHalfTexel = 32768;

// Bilinear sample between the four texels around (u, v), their centres being
// half a texel in. Each tap is weighted by its area and its alpha, so colours of
// transparent texels do not bleed into the edges:
//   A = sum(w_i a_i),  C = sum(w_i a_i c_i) / sum(w_i a_i)
inline uint32_t SampleBilinear(const SpanTexture& t, int32_t u, int32_t v) {
    // Clamped before the half texel is taken off, so that no position wraps.
    u = std::clamp(u, kHalfTexel, t.mMaxU + kHalfTexel) - kHalfTexel;
    v = std::clamp(v, kHalfTexel, t.mMaxV + kHalfTexel) - kHalfTexel;
    const int x0 = u >> 16;
    const int y0 = v >> 16;
    const int x1 = std::min(x0 + 1, t.mWidth - 1);
    const int y1 = std::min(y0 + 1, t.mHeight - 1);
    const uint32_t fx = (u >> 8) & 0xFF;
    const uint32_t fy = (v >> 8) & 0xFF;
    const uint32_t* row0 = t.mPixels + y0 * t.mWidth;
    const uint32_t* row1 = t.mPixels + y1 * t.mWidth;
    const uint32_t taps[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
    const uint32_t areas[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint32_t weightSum = 0;
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = (areas[i] * (taps[i] >> 24)) >> 8;
        weightSum += w;
        r += Channel(taps[i], 16) * w;
        g += Channel(taps[i], 8) * w;
        b += Channel(taps[i], 0) * w;
    }
    if (weightSum == 0) {
        return 0;
    }
    return Pack(weightSum >> 8, r / weightSum, g / weightSum, b / weightSum);
}

// Writes the straight-alpha source pixel s into the destination pixel d.
template <bool Blended, bool Additive, bool Dest888>
inline void Compose(uint32_t& d, uint32_t s) {
    const uint32_t a = s >> 24;
    if constexpr (Additive) {
        // d' = min(255, d + c x a), the destination's alpha kept.
        const uint32_t k = a + 1;
        const uint32_t r = std::min<uint32_t>(255, Channel(d, 16) + ((Channel(s, 16) * k) >> 8));
        const uint32_t g = std::min<uint32_t>(255, Channel(d, 8) + ((Channel(s, 8) * k) >> 8));
        const uint32_t b = std::min<uint32_t>(255, Channel(d, 0) + ((Channel(s, 0) * k) >> 8));
        d = (d & 0xFF000000) | (r << 16) | (g << 8) | b;
    } else if constexpr (!Blended) {
        d = Dest888 ? (s | 0xFF000000) : s;
    } else {
        if (a == 0) {
            return;
        }
        if (a == 255) {
            d = s;
            return;
        }
        const uint32_t sr = Channel(s, 16);
        const uint32_t sg = Channel(s, 8);
        const uint32_t sb = Channel(s, 0);
        if constexpr (Dest888) {
            // Opaque destination: d' = (d x (256 - a) + c x a) / 256.
            const uint32_t na = 256 - a;
            d = Pack(255, (Channel(d, 16) * na + sr * a) >> 8, (Channel(d, 8) * na + sg * a) >> 8,
                     (Channel(d, 0) * na + sb * a) >> 8);
        } else {
            // The software alpha-over blend: A = da + (255 - da) a / 255,
            // g = a x 255 / A, d' = (d x (256 - g) + c x g) / 256.
            d = PixelBlend::OverPixel(d, sr, sg, sb, a);
        }
    }
}

// One span of a textured triangle: sample, multiply by the tint or the vertex
// colours, write into the destination.
template <bool Linear, bool Tinted, bool VertexColors, bool Blended, bool Additive, bool Dest888>
void TriangleRow(uint32_t* dest, int count, const TriangleWalk& walk, const SpanTexture& texture,
                 const SpanColor& color) {
    FixedWalk u(walk.mU, walk.mDu), v(walk.mV, walk.mDv);
    FixedWalk ca(walk.mAlpha, walk.mDAlpha), cr(walk.mRed, walk.mDRed);
    FixedWalk cg(walk.mGreen, walk.mDGreen), cb(walk.mBlue, walk.mDBlue);
    for (int i = 0; i < count; ++i) {
        uint32_t texel = Linear ? SampleBilinear(texture, u.At(), v.At())
                                : SampleNearest(texture, u.At(), v.At());
        if constexpr (VertexColors) {
            texel = Pack(Modulate(texel >> 24, ClampByte(ca.At())),
                         Modulate(Channel(texel, 16), ClampByte(cr.At())),
                         Modulate(Channel(texel, 8), ClampByte(cg.At())),
                         Modulate(Channel(texel, 0), ClampByte(cb.At())));
            ca.Step();
            cr.Step();
            cg.Step();
            cb.Step();
        } else if constexpr (Tinted) {
            texel =
                Pack(Modulate(texel >> 24, color.mAlpha), Modulate(Channel(texel, 16), color.mRed),
                     Modulate(Channel(texel, 8), color.mGreen),
                     Modulate(Channel(texel, 0), color.mBlue));
        }
        Compose<Blended, Additive, Dest888>(dest[i], texel);
        u.Step();
        v.Step();
    }
}

template <int Index>
constexpr TriangleRowFn TriangleRowFor() {
    return &TriangleRow<
        (Index & TriangleSpanFlag::Linear) != 0, (Index & TriangleSpanFlag::Tinted) != 0,
        (Index & TriangleSpanFlag::VertexColors) != 0, (Index & TriangleSpanFlag::Blended) != 0,
        (Index & kTriangleAdditive) != 0, (Index & kTriangleDest888) != 0>;
}

// Enlarging filter, one output cell per source pair:
//   out = row[first] x first weight + row[second] x second weight, per channel.
void FilterRow(const SumRows& out, const uint32_t* row, const FilterTaps& taps, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = row[taps.mFirst[i]];
        const uint32_t q = row[taps.mSecond[i]];
        const uint32_t w = taps.mFirstWeight[i];
        const uint32_t x = taps.mSecondWeight[i];
        out.mBlue[i] = Channel(p, 0) * w + Channel(q, 0) * x;
        out.mGreen[i] = Channel(p, 8) * w + Channel(q, 8) * x;
        out.mRed[i] = Channel(p, 16) * w + Channel(q, 16) * x;
        out.mAlpha[i] = Channel(p, 24) * w + Channel(q, 24) * x;
    }
}

// Composite of the filtered cell s = sums x weight + more x moreWeight, alpha
// t = s.alpha >> 16, over d:
//   channel = floor(min(c >> 16, 255) t / 256) + floor(d (256 - t) / 256),
//   alpha   = da + floor((255 - da) min(t, 255) / 255); t = 0 keeps d.
void CompositeRow(uint32_t* dest, const ConstSumRows& sums, uint32_t weight,
                  const ConstSumRows& more, uint32_t moreWeight, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t t = (sums.mAlpha[i] * weight + more.mAlpha[i] * moreWeight) >> 16;
        if (t == 0) {
            continue;
        }
        const uint32_t d = dest[i];
        const uint32_t keep = 256 - t;
        const auto mix = [&](uint32_t sum, uint32_t moreSum, uint32_t dc) {
            const uint32_t c = std::min<uint32_t>((sum * weight + moreSum * moreWeight) >> 16, 255);
            return ((c * t) >> 8) + ((dc * keep) >> 8);
        };
        const uint32_t r = mix(sums.mRed[i], more.mRed[i], Channel(d, 16));
        const uint32_t g = mix(sums.mGreen[i], more.mGreen[i], Channel(d, 8));
        const uint32_t b = mix(sums.mBlue[i], more.mBlue[i], Channel(d, 0));
        const uint32_t da = d >> 24;
        const uint32_t a = da + ((255 - da) * std::min<uint32_t>(t, 255)) / 255;
        dest[i] = Pack(a, r, g, b);
    }
}

template <int... Indices>
constexpr Kernels MakeScalar(std::integer_sequence<int, Indices...>) {
    return {"scalar", RotatedRow, {TriangleRowFor<Indices>()...}, FilterRow, CompositeRow};
}

}  // namespace

const Kernels& Scalar() {
    static const Kernels kernels = MakeScalar(std::make_integer_sequence<int, kTriangleRowCount>{});
    return kernels;
}

}  // namespace SpanRows
}  // namespace Lumo
