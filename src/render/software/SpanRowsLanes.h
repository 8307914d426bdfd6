// The transformed drawing's row loops on kLanes pixels at a time, written once
// with the compiler's vector types and compiled three times: 4 lanes for SSE2
// (SpanRowsSse2.cpp), 8 lanes for AVX2 (SpanRowsAvx2.cpp) and 16 lanes for
// AVX-512 (SpanRowsAvx512.cpp). Each loop runs the
// integer arithmetic of the scalar reference (SpanRowsScalar.cpp) lane by lane.
// The reference's divisions become float divisions: for a numerator and divisor
// below 2^24 (every division here; the bounds are noted where they are made),
// the correctly rounded float quotient truncates to exactly the integer quotient.
//
// The including file defines LUMO_SPAN_LANES (and LUMO_SPAN_AVX2 or
// LUMO_SPAN_AVX512 for the gather, test and masked load instructions) and
// includes <cstring>, SpanRows.h and SmoothedTexels.h first; everything here has internal
// linkage, so the compilations never meet.

namespace Lumo {
namespace SpanRows {
namespace {

// Every helper is inlined into its row loop: vectors passed between functions
// would go through memory.
#define LUMO_LANES_INLINE inline __attribute__((always_inline))

constexpr int kLanes = LUMO_SPAN_LANES;
using VU = uint32_t __attribute__((vector_size(kLanes * 4)));
using VI = int32_t __attribute__((vector_size(kLanes * 4)));
using VF = float __attribute__((vector_size(kLanes * 4)));

LUMO_LANES_INLINE VU Load(const uint32_t* p) {
    VU v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
LUMO_LANES_INLINE VI LoadInts(const int* p) {
    VI v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
LUMO_LANES_INLINE void Store(uint32_t* p, VU v) {
    std::memcpy(p, &v, sizeof(v));
}
LUMO_LANES_INLINE VI Iota() {
    VI v;
    for (int i = 0; i < kLanes; ++i) {
        v[i] = i;
    }
    return v;
}

// base[index[i]] in each lane.
LUMO_LANES_INLINE VU Gather(const uint32_t* base, VI index) {
#if defined(LUMO_SPAN_AVX512)
    // The masked gather from a zeroed register: the unmasked form starts from a
    // register left uninitialised on purpose, which GCC 12 reports as maybe
    // used uninitialised; with every lane selected it is the same instruction.
    return reinterpret_cast<VU>(_mm512_mask_i32gather_epi32(
        _mm512_setzero_si512(), static_cast<__mmask16>(0xFFFF), reinterpret_cast<__m512i>(index),
        reinterpret_cast<const int*>(base), 4));
#elif defined(LUMO_SPAN_AVX2)
    return reinterpret_cast<VU>(_mm256_i32gather_epi32(reinterpret_cast<const int*>(base),
                                                       reinterpret_cast<__m256i>(index), 4));
#else
    VU v;
    for (int i = 0; i < kLanes; ++i) {
        v[i] = base[index[i]];
    }
    return v;
#endif
}

// Comparisons on values below 2^31, where the signed instructions are exact.
LUMO_LANES_INLINE VI Less(VU a, VU b) {
    return reinterpret_cast<VI>(a) < reinterpret_cast<VI>(b);
}
LUMO_LANES_INLINE VU Select(VI mask, VU yes, VU no) {
    return mask ? yes : no;
}
LUMO_LANES_INLINE VU Min(VU a, VU b) {
    return Select(Less(a, b), a, b);
}
// The compiler keeps the selects below as compares and blends; AVX2 and
// AVX-512 have signed minimum and maximum instructions for them.
LUMO_LANES_INLINE VI ClampInts(VI v, int32_t low, int32_t high) {
#if defined(LUMO_SPAN_AVX512)
    const __m512i above = _mm512_maskz_max_epi32(0xFFFF, reinterpret_cast<__m512i>(v),
                                                 reinterpret_cast<__m512i>(VI{} + low));
    return reinterpret_cast<VI>(
        _mm512_maskz_min_epi32(0xFFFF, above, reinterpret_cast<__m512i>(VI{} + high)));
#elif defined(LUMO_SPAN_AVX2)
    const __m256i above =
        _mm256_max_epi32(reinterpret_cast<__m256i>(v), reinterpret_cast<__m256i>(VI{} + low));
    return reinterpret_cast<VI>(_mm256_min_epi32(above, reinterpret_cast<__m256i>(VI{} + high)));
#else
    v = v < low ? VI{} + low : v;
    return v > high ? VI{} + high : v;
#endif
}
// True when any lane has a bit set.
LUMO_LANES_INLINE bool AnyLane(VI mask) {
#if defined(LUMO_SPAN_AVX512)
    const __m512i m = reinterpret_cast<__m512i>(mask);
    return _mm512_test_epi32_mask(m, m) != 0;
#elif defined(LUMO_SPAN_AVX2)
    const __m256i m = reinterpret_cast<__m256i>(mask);
    return !_mm256_testz_si256(m, m);
#else
    const __m128i zero = _mm_setzero_si128();
    return _mm_movemask_epi8(_mm_cmpeq_epi32(reinterpret_cast<__m128i>(mask), zero)) != 0xFFFF;
#endif
}

// floor(n / d) for 0 <= n, d < 2^24, d > 0 (lanes with d = 0 give garbage the
// callers discard).
LUMO_LANES_INLINE VU Divide(VU n, VU d) {
    const VF q = __builtin_convertvector(reinterpret_cast<VI>(n), VF) /
                 __builtin_convertvector(reinterpret_cast<VI>(d), VF);
    return reinterpret_cast<VU>(__builtin_convertvector(q, VI));
}
// floor(x / 255) for 0 <= x < 65535, as PixelBlend::Div255.
LUMO_LANES_INLINE VU Div255(VU x) {
    return (x + 1 + (x >> 8)) >> 8;
}

LUMO_LANES_INLINE VU Byte(VU pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}
LUMO_LANES_INLINE VU Pack(VU a, VU r, VU g, VU b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The first `count` (0 < count < kLanes) pixels at p as a vector, and back.
LUMO_LANES_INLINE VU LoadFirst(const uint32_t* p, int count) {
#if defined(LUMO_SPAN_AVX512)
    return reinterpret_cast<VU>(
        _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << count) - 1), p));
#elif defined(LUMO_SPAN_AVX2)
    const __m256i mask = reinterpret_cast<__m256i>(Iota() < count);
    return reinterpret_cast<VU>(_mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask));
#else
    VU v{};
    for (int i = 0; i < count; ++i) {
        v[i] = p[i];
    }
    return v;
#endif
}
LUMO_LANES_INLINE void StoreFirst(uint32_t* p, VU v, int count) {
#if defined(LUMO_SPAN_AVX512)
    _mm512_mask_storeu_epi32(p, static_cast<__mmask16>((1u << count) - 1),
                             reinterpret_cast<__m512i>(v));
#elif defined(LUMO_SPAN_AVX2)
    const __m256i mask = reinterpret_cast<__m256i>(Iota() < count);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, reinterpret_cast<__m256i>(v));
#else
    for (int i = 0; i < count; ++i) {
        p[i] = v[i];
    }
#endif
}

// Runs group(d, valid) over the row, kLanes destination pixels at a time; the
// last, shorter group touches nothing past the row and tells the group how many
// of its lanes are real.
template <typename Group>
LUMO_LANES_INLINE void EachGroup(uint32_t* dest, int count, Group& group) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Store(dest + i, group(Load(dest + i), kLanes));
    }
    if (i < count) {
        StoreFirst(dest + i, group(LoadFirst(dest + i, count - i), count - i), count - i);
    }
}

// A fixed-point coordinate walking step per pixel: the lanes of the next group
// (lanes past `valid` repeat the last real one, so they sample where it does).
// Every pixel of a row has its value within 32 bits, but the lanes' offsets
// and the steps past the row's end may leave them: the sums are unsigned,
// which wrap instead of being undefined, and only real pixels' values are read.
struct Walker {
    uint32_t mAt;
    uint32_t mStep;
    VU mLaneOffsets;

    Walker(uint32_t start, uint32_t step)
        : mAt(start), mStep(step), mLaneOffsets(reinterpret_cast<VU>(Iota()) * step) {}
    Walker(int32_t start, int32_t step)
        : Walker(static_cast<uint32_t>(start), static_cast<uint32_t>(step)) {}
    LUMO_LANES_INLINE VI Next(int valid) {
        VU lanes = (VU{} + mAt) + mLaneOffsets;
        if (valid < kLanes) {
            const VI lane = Iota();
            lanes = (VU{} + mAt) +
                    reinterpret_cast<VU>(lane < valid ? lane : VI{} + (valid - 1)) * mStep;
        }
        mAt += mStep * kLanes;
        return reinterpret_cast<VI>(lanes);
    }
};

// ---- Rotated blit ----

struct RotatedGroup {
    const RotatedWalk& mWalk;
    const RotatedColor& mColor;
    Walker mU, mV;

    LUMO_LANES_INLINE VU operator()(VU d, int valid) {
        const VI u = mU.Next(valid);
        const VI v = mV.Next(valid);
        const int32_t stride = mWalk.mStride;
        const VI index = (v >> 16) * stride + (u >> 16);
        const VU taps[4] = {Gather(mWalk.mSource, index), Gather(mWalk.mSource, index + 1),
                            Gather(mWalk.mSource, index + stride),
                            Gather(mWalk.mSource, index + stride + 1)};
        const VU fx = (reinterpret_cast<VU>(u) & 0xFFFE) + 1;
        const VU fy = (reinterpret_cast<VU>(v) & 0xFFFE) + 1;
        const VU gx = 65536 - fx;
        const VU gy = 65536 - fy;
        // Each area is below 65536 and each product below 2^32.
        const VU area[4] = {(gx * gy) >> 16, (fx * gy) >> 16, (gx * fy) >> 16, (fx * fy) >> 16};
        const bool tinted = !mColor.mWhite && !mColor.mAdditive;
        VU weightSum{}, sr{}, sg{}, sb{};
        for (int i = 0; i < 4; ++i) {
            VU w = (area[i] * (taps[i] >> 24)) >> 16;
            if (tinted) {
                w = (w * mColor.mAlpha) >> 8;
            }
            weightSum += w;
            sr += Byte(taps[i], 16) * w;
            sg += Byte(taps[i], 8) * w;
            sb += Byte(taps[i], 0) * w;
        }
        const VI empty = weightSum == 0;
        if (!AnyLane(~empty)) {
            return d;
        }
        VU r = sr >> 8, g = sg >> 8, b = sb >> 8;
        VU out;
        if (mColor.mAdditive) {
            if (!mColor.mWhite) {
                r = (r * mColor.mAddRed) >> 8;
                g = (g * mColor.mAddGreen) >> 8;
                b = (b * mColor.mAddBlue) >> 8;
            }
            out = (d & 0xFF000000) | (Min(Byte(d, 16) + r, VU{} + 255) << 16) |
                  (Min(Byte(d, 8) + g, VU{} + 255) << 8) | Min(Byte(d, 0) + b, VU{} + 255);
        } else {
            if (!mColor.mWhite) {
                r = (r * (mColor.mRed + 1)) >> 8;
                g = (g * (mColor.mGreen + 1)) >> 8;
                b = (b * (mColor.mBlue + 1)) >> 8;
            }
            out = 0xFF000000 | (r << 16) | (g << 8) | b;
            const VI partial = Less(weightSum, VU{} + 251) & ~empty;
            if (AnyLane(partial)) {
                const VU da = d >> 24;
                const VU keep = 256 - weightSum;
                const VU outA = 256 - (((256 - da) * keep) >> 8);
                // Numerators below 2^17, outA at most 256.
                const auto mix = [&](VU dc, VU c) {
                    return Divide((((dc * da) >> 8) * keep) + 256 * c, outA);
                };
                const VU mixed = ((outA - 1) << 24) | (mix(Byte(d, 16), r) << 16) |
                                 (mix(Byte(d, 8), g) << 8) | mix(Byte(d, 0), b);
                out = Select(partial, mixed, out);
            }
        }
        return Select(empty, d, out);
    }
};

void RotatedRowLanes(uint32_t* dest, int count, const RotatedWalk& walk,
                     const RotatedColor& color) {
    RotatedGroup group{walk, color, Walker(walk.mU, walk.mDu), Walker(walk.mV, walk.mDv)};
    EachGroup(dest, count, group);
}

// ---- Textured triangle spans ----

LUMO_LANES_INLINE VU Modulate(VU c, VU t) {
    return (c * (t + 1)) >> 8;
}

LUMO_LANES_INLINE VU SampleNearest(const SpanTexture& t, VI u, VI v) {
    u = ClampInts(u, 0, t.mMaxU);
    v = ClampInts(v, 0, t.mMaxV);
    return Gather(t.mPixels, (v >> 16) * t.mWidth + (u >> 16));
}

LUMO_LANES_INLINE VF ToFloat(VU v) {
    return __builtin_convertvector(reinterpret_cast<VI>(v), VF);
}
LUMO_LANES_INLINE VU Truncate(VF f) {
    return reinterpret_cast<VU>(__builtin_convertvector(f, VI));
}

// Half a texel, in the 16.16 of texture positions.
constexpr int32_t kHalfTexel = 32768;

// The reference's integer arithmetic in floats, where every value is a whole
// number below 2^24 and so exact: areas at most 65536, area x alpha below 2^24
// (a division by 256 is exact too, and truncating gives the shift), weights at
// most 65280, every channel sum below 255 x 65281. The quotients then truncate to
// the integer quotients. `fx` and `fy` are the 8-bit fractions of the position
// past the top-left tap.
LUMO_LANES_INLINE VU WeighTaps(const VU (&taps)[4], VF fx, VF fy) {
    // Clear neighbourhoods (a sprite's empty corners) sample as 0 at once.
    if (!AnyLane(reinterpret_cast<VI>((taps[0] | taps[1] | taps[2] | taps[3]) >> 24))) {
        return VU{};
    }
    const VF gx = 256.0f - fx;
    const VF gy = 256.0f - fy;
    const VF areas[4] = {gx * gy, fx * gy, gx * fy, fx * fy};
    VF weightSum{}, r{}, g{}, b{};
    for (int i = 0; i < 4; ++i) {
        const VF w = ToFloat(Truncate(areas[i] * ToFloat(taps[i] >> 24) * (1.0f / 256)));
        weightSum += w;
        r += ToFloat(Byte(taps[i], 16)) * w;
        g += ToFloat(Byte(taps[i], 8)) * w;
        b += ToFloat(Byte(taps[i], 0)) * w;
    }
    const VU texel = Pack(Truncate(weightSum * (1.0f / 256)), Truncate(r / weightSum),
                          Truncate(g / weightSum), Truncate(b / weightSum));
    return Select(weightSum == 0.0f, VU{}, texel);
}

// Opaque taps at fractions of 0 or a half each way weigh the same: every
// tap the sample reaches gets 65280 over their count, the alpha comes out
// 255 and each channel the taps' floor average, which is what WeighTaps
// gives them, without its conversions and divisions. `halfX`, `halfY`: the
// fractions are a half. Lanes whose taps are not all opaque are left to
// WeighTaps.
LUMO_LANES_INLINE VU WeighHalfTaps(const VU (&taps)[4], bool halfX, bool halfY, VF fx, VF fy) {
    constexpr uint32_t kRedBlue = 0x00FF00FF;
    VU alphas = taps[0];
    VU redBlue = taps[0] & kRedBlue;
    VU green = (taps[0] >> 8) & 0xFF;
    const auto add = [&](VU tap) {
        alphas &= tap;
        redBlue += tap & kRedBlue;
        green += (tap >> 8) & 0xFF;
    };
    if (halfX) {
        add(taps[1]);
    }
    if (halfY) {
        add(taps[2]);
        if (halfX) {
            add(taps[3]);
        }
    }
    const int shift = (halfX ? 1 : 0) + (halfY ? 1 : 0);
    const VU average =
        0xFF000000u | ((redBlue >> shift) & kRedBlue) | (((green >> shift) & 0xFF) << 8);
    const VI opaque = (alphas >> 24) == 0xFF;
    if (!AnyLane(~opaque)) {
        return average;
    }
    return Select(opaque, average, WeighTaps(taps, fx, fy));
}

// The positions are clamped to half a texel past the first and the last
// texel's start (`highU`, `highV`) before that half texel is taken off,
// which then cannot overflow.
LUMO_LANES_INLINE VU SampleBilinear(const SpanTexture& t, int32_t highU, int32_t highV, VI u,
                                    VI v) {
    u = ClampInts(u, kHalfTexel, highU) - kHalfTexel;
    v = ClampInts(v, kHalfTexel, highV) - kHalfTexel;
    const VI x0 = u >> 16;
    const VI y0 = v >> 16;
    const VI x1 = ClampInts(x0 + 1, 0, t.mWidth - 1);
    const VI y1 = ClampInts(y0 + 1, 0, t.mHeight - 1);
    const VI row0 = y0 * t.mWidth;
    const VI row1 = y1 * t.mWidth;
    const VU taps[4] = {Gather(t.mPixels, row0 + x0), Gather(t.mPixels, row0 + x1),
                        Gather(t.mPixels, row1 + x0), Gather(t.mPixels, row1 + x1)};
    return WeighTaps(taps, ToFloat(reinterpret_cast<VU>(u >> 8) & 0xFF),
                     ToFloat(reinterpret_cast<VU>(v >> 8) & 0xFF));
}

template <bool Blended, bool Additive, bool Dest888>
LUMO_LANES_INLINE VU Compose(VU d, VU s) {
    const VU a = s >> 24;
    if constexpr (Additive) {
        const VU k = a + 1;
        const VU limit = VU{} + 255;
        return (d & 0xFF000000) | (Min(Byte(d, 16) + ((Byte(s, 16) * k) >> 8), limit) << 16) |
               (Min(Byte(d, 8) + ((Byte(s, 8) * k) >> 8), limit) << 8) |
               Min(Byte(d, 0) + ((Byte(s, 0) * k) >> 8), limit);
    } else if constexpr (!Blended) {
        return Dest888 ? (s | 0xFF000000) : s;
    } else {
        const VI clear = a == 0;
        const VI solid = a == 255;
        if (!AnyLane(~(clear | solid))) {
            return Select(clear, d, s);
        }
        VU out;
        // Over an opaque destination the general blend's weight is a itself
        // (A = 255), so the division drops out.
        if (Dest888 || !AnyLane(reinterpret_cast<VI>(~d & 0xFF000000))) {
            const VU na = 256 - a;
            out = Pack(VU{} + 255, (Byte(d, 16) * na + Byte(s, 16) * a) >> 8,
                       (Byte(d, 8) * na + Byte(s, 8) * a) >> 8,
                       (Byte(d, 0) * na + Byte(s, 0) * a) >> 8);
        } else {
            // A >= a >= 1 in every lane that keeps its result; a x 255 < 2^16.
            const VU alpha = (d >> 24) + Div255((255 - (d >> 24)) * a);
            const VU weight = Divide(a * 255, alpha);
            const VU keep = 256 - weight;
            out = Pack(alpha, (Byte(d, 16) * keep + Byte(s, 16) * weight) >> 8,
                       (Byte(d, 8) * keep + Byte(s, 8) * weight) >> 8,
                       (Byte(d, 0) * keep + Byte(s, 0) * weight) >> 8);
        }
        return Select(clear, d, Select(solid, s, out));
    }
}

LUMO_LANES_INLINE VU ClampBytes(VI fixed8_16) {
    return reinterpret_cast<VU>(ClampInts(fixed8_16 >> 16, 0, 255));
}

// The first `valid` pixels at p as a vector.
LUMO_LANES_INLINE VU LoadValid(const uint32_t* p, int valid) {
    return valid == kLanes ? Load(p) : LoadFirst(p, valid);
}

// With Straight set, the row walks one texel per pixel along one texture row
// without a tap the clamping would move (see StraightRun, StraightBilinear),
// so its taps are the next texels of mRun (and, bilinear, of the row below
// from mRunBelow, at the row's 8-bit fractions), loaded as they lie instead
// of gathered.
template <bool Linear, bool Tinted, bool VertexColors, bool Blended, bool Additive, bool Dest888,
          bool Straight = false>
struct TriangleGroup {
    const SpanTexture& mTexture;
    const SpanColor& mColor;
    Walker mU, mV, mAlpha, mRed, mGreen, mBlue;
    const uint32_t* mRun = nullptr;
    const uint32_t* mRunBelow = nullptr;
    int32_t mFractionX = 0;
    int32_t mFractionY = 0;
    const VF mFx = VF{} + static_cast<float>(mFractionX);
    const VF mFy = VF{} + static_cast<float>(mFractionY);
    const bool mHalves =
        (mFractionX == 0 || mFractionX == 128) && (mFractionY == 0 || mFractionY == 128);
    // Where bilinear samples stop moving, kept here rather than read from
    // the texture again after every store into the row.
    const int32_t mHighU = mTexture.mMaxU + kHalfTexel;
    const int32_t mHighV = mTexture.mMaxV + kHalfTexel;

    LUMO_LANES_INLINE VU operator()(VU d, int valid) {
        VU texel;
        if constexpr (Straight && Linear) {
            const VU taps[4] = {LoadValid(mRun, valid), LoadValid(mRun + 1, valid),
                                LoadValid(mRunBelow, valid), LoadValid(mRunBelow + 1, valid)};
            texel = mHalves ? WeighHalfTaps(taps, mFractionX != 0, mFractionY != 0, mFx, mFy)
                            : WeighTaps(taps, mFx, mFy);
            mRun += kLanes;
            mRunBelow += kLanes;
        } else if constexpr (Straight) {
            texel = LoadValid(mRun, valid);
            mRun += kLanes;
        } else {
            const VI u = mU.Next(valid);
            const VI v = mV.Next(valid);
            texel = Linear ? SampleBilinear(mTexture, mHighU, mHighV, u, v)
                           : SampleNearest(mTexture, u, v);
        }
        if constexpr (VertexColors) {
            texel = Pack(Modulate(texel >> 24, ClampBytes(mAlpha.Next(valid))),
                         Modulate(Byte(texel, 16), ClampBytes(mRed.Next(valid))),
                         Modulate(Byte(texel, 8), ClampBytes(mGreen.Next(valid))),
                         Modulate(Byte(texel, 0), ClampBytes(mBlue.Next(valid))));
        } else if constexpr (Tinted) {
            texel = Pack(Modulate(texel >> 24, VU{} + static_cast<uint32_t>(mColor.mAlpha)),
                         Modulate(Byte(texel, 16), VU{} + static_cast<uint32_t>(mColor.mRed)),
                         Modulate(Byte(texel, 8), VU{} + static_cast<uint32_t>(mColor.mGreen)),
                         Modulate(Byte(texel, 0), VU{} + static_cast<uint32_t>(mColor.mBlue)));
        }
        return Compose<Blended, Additive, Dest888>(d, texel);
    }
};

// The texels of a nearest-sampled row that steps exactly one texel right per
// pixel along one texture row and never reaches a texel the clamping would
// change (a position past the last texel's start still names the last texel):
// they lie side by side from the returned pixel on. Null for any other row.
// Untransformed matrix blits and sprites draw such rows.
LUMO_LANES_INLINE const uint32_t* StraightRun(const TriangleWalk& walk, const SpanTexture& texture,
                                              int count) {
    const int64_t endU = (static_cast<int64_t>(texture.mMaxU >> 16) + 1) << 16;
    const int64_t endV = (static_cast<int64_t>(texture.mMaxV >> 16) + 1) << 16;
    if (walk.mDu != 65536 || walk.mDv != 0 || walk.mU < 0 || walk.mV < 0 || walk.mV >= endV ||
        static_cast<int64_t>(walk.mU) + static_cast<int64_t>(count - 1) * 65536 >= endU) {
        return nullptr;
    }
    return texture.mPixels + static_cast<size_t>(walk.mV >> 16) * texture.mWidth + (walk.mU >> 16);
}

// The pixels [mFirst, mEnd) of a bilinear row that steps exactly one texel
// right per pixel along one texture row, and whose taps none of the clamping
// moves there (the top-left one from the first column to the last but one):
// their taps lie side by side from mAbove and mBelow on, at the row's own
// fractions. Empty for any other row.
// mThroughLast: the end of the pixels from mFirst on that lie on a column
// of the texture, the last one included (whose right tap the clamping
// moves); mColumn and mRow: the top-left tap of pixel mFirst.
struct BilinearRun {
    int mFirst = 0;
    int mEnd = 0;
    int mThroughLast = 0;
    int mColumn = 0;
    int mRow = 0;
    const uint32_t* mAbove = nullptr;
    const uint32_t* mBelow = nullptr;
    int32_t mFx = 0;
    int32_t mFy = 0;
};

LUMO_LANES_INLINE BilinearRun StraightBilinear(const TriangleWalk& walk, const SpanTexture& t,
                                               int count) {
    BilinearRun run;
    if (walk.mDu != 65536 || walk.mDv != 0 || count <= 0) {
        return run;
    }
    // As SampleBilinear takes them, the one texture row's position once, and
    // the first pixel's column and fraction before any clamping.
    const int32_t v = std::clamp(walk.mV, kHalfTexel, t.mMaxV + kHalfTexel) - kHalfTexel;
    const int64_t u = static_cast<int64_t>(walk.mU) - kHalfTexel;
    const int64_t column = u >> 16;
    run.mFirst = static_cast<int>(std::clamp<int64_t>(-column, 0, count));
    run.mEnd = static_cast<int>(std::clamp<int64_t>(t.mWidth - 1 - column, run.mFirst, count));
    run.mThroughLast = static_cast<int>(std::clamp<int64_t>(t.mWidth - column, run.mFirst, count));
    const int y0 = v >> 16;
    const int y1 = std::min(y0 + 1, t.mHeight - 1);
    const int64_t first = column + run.mFirst;
    run.mColumn = static_cast<int>(first);
    run.mRow = y0;
    run.mAbove = t.mPixels + static_cast<size_t>(y0) * t.mWidth + first;
    run.mBelow = t.mPixels + static_cast<size_t>(y1) * t.mWidth + first;
    run.mFx = static_cast<int32_t>((u >> 8) & 0xFF);
    run.mFy = (v >> 8) & 0xFF;
    return run;
}

// A walker at the pixel `skip` steps on, in the walkers' unsigned sums.
LUMO_LANES_INLINE Walker WalkerFrom(int32_t start, int32_t step, int skip) {
    return Walker(
        static_cast<uint32_t>(start) + static_cast<uint32_t>(skip) * static_cast<uint32_t>(step),
        static_cast<uint32_t>(step));
}

template <bool Linear, bool Tinted, bool VertexColors, bool Blended, bool Additive, bool Dest888>
void TriangleRowLanes(uint32_t* dest, int count, const TriangleWalk& walk,
                      const SpanTexture& texture, const SpanColor& color) {
    // The group that draws the pixels [first, end) of the row, every tap
    // gathered where it lies.
    const auto walked = [&](int first, int end) {
        if (first < end) {
            TriangleGroup<Linear, Tinted, VertexColors, Blended, Additive, Dest888> group{
                texture,
                color,
                WalkerFrom(walk.mU, walk.mDu, first),
                WalkerFrom(walk.mV, walk.mDv, first),
                WalkerFrom(walk.mAlpha, walk.mDAlpha, first),
                WalkerFrom(walk.mRed, walk.mDRed, first),
                WalkerFrom(walk.mGreen, walk.mDGreen, first),
                WalkerFrom(walk.mBlue, walk.mDBlue, first)};
            EachGroup(dest + first, end - first, group);
        }
    };
    using StraightGroup =
        TriangleGroup<Linear, Tinted, VertexColors, Blended, Additive, Dest888, true>;
    if constexpr (Linear) {
        const BilinearRun run = StraightBilinear(walk, texture, count);
        // The row's samples may be the texture's smoothed texels of its
        // fractions, read side by side as a nearest row reads texels.
        const SmoothedTexels::Samples smoothed =
            texture.mSmoothed != nullptr && run.mFirst < run.mThroughLast
                ? texture.mSmoothed->Row(texture, run.mRow, run.mFx, run.mFy, run.mColumn,
                                         run.mColumn + run.mThroughLast - run.mFirst,
                                         &TriangleRowLanes<true, false, false, false, false, false>)
                : SmoothedTexels::Samples{};
        if (smoothed.mTexels != nullptr) {
            if (run.mFirst > 0 && run.mFirst <= kLanes) {
                // The pixels left of the first column (one where a picture's
                // left edge lies on a pixel centre) share one sample.
                uint32_t leftOf[kLanes];
                std::fill(leftOf, leftOf + kLanes, smoothed.mLeftOf);
                TriangleGroup<false, Tinted, VertexColors, Blended, Additive, Dest888, true> group{
                    texture,
                    color,
                    Walker(walk.mU, walk.mDu),
                    Walker(walk.mV, walk.mDv),
                    Walker(walk.mAlpha, walk.mDAlpha),
                    Walker(walk.mRed, walk.mDRed),
                    Walker(walk.mGreen, walk.mDGreen),
                    Walker(walk.mBlue, walk.mDBlue),
                    leftOf};
                EachGroup(dest, run.mFirst, group);
            } else {
                walked(0, run.mFirst);
            }
            // A clear sample leaves its pixel as it is in every blending
            // mode (a tint or vertex colour keeps its alpha 0), so the
            // clear ends of the samples are left out.
            int first = run.mFirst;
            int end = run.mThroughLast;
            if constexpr (Blended || Additive) {
                first = std::clamp(run.mFirst + smoothed.mSeenFirst - run.mColumn, first, end);
                end = std::clamp(run.mFirst + smoothed.mSeenEnd - run.mColumn, first, end);
            }
            if (first < end) {
                TriangleGroup<false, Tinted, VertexColors, Blended, Additive, Dest888, true> group{
                    texture,
                    color,
                    Walker(walk.mU, walk.mDu),
                    Walker(walk.mV, walk.mDv),
                    WalkerFrom(walk.mAlpha, walk.mDAlpha, first),
                    WalkerFrom(walk.mRed, walk.mDRed, first),
                    WalkerFrom(walk.mGreen, walk.mDGreen, first),
                    WalkerFrom(walk.mBlue, walk.mDBlue, first),
                    smoothed.mTexels + run.mColumn + (first - run.mFirst)};
                EachGroup(dest + first, end - first, group);
            }
            walked(run.mThroughLast, count);
            return;
        }
        if (run.mFirst < run.mEnd) {
            walked(0, run.mFirst);
            StraightGroup group{texture,
                                color,
                                Walker(walk.mU, walk.mDu),
                                Walker(walk.mV, walk.mDv),
                                WalkerFrom(walk.mAlpha, walk.mDAlpha, run.mFirst),
                                WalkerFrom(walk.mRed, walk.mDRed, run.mFirst),
                                WalkerFrom(walk.mGreen, walk.mDGreen, run.mFirst),
                                WalkerFrom(walk.mBlue, walk.mDBlue, run.mFirst),
                                run.mAbove,
                                run.mBelow,
                                run.mFx,
                                run.mFy};
            EachGroup(dest + run.mFirst, run.mEnd - run.mFirst, group);
            walked(run.mEnd, count);
            return;
        }
    } else {
        if (const uint32_t* run = count > 0 ? StraightRun(walk, texture, count) : nullptr) {
            int skip = 0;
            if ((Blended || Additive) && texture.mRowSpans != nullptr) {
                // A clear texel leaves its pixel as it is in every blending
                // mode (a tint or vertex colour keeps its alpha 0), so the
                // row's clear ends are left out.
                const int32_t* span = texture.mRowSpans + 2 * (walk.mV >> 16);
                const int column = walk.mU >> 16;
                skip = std::max(0, span[0] - column);
                count = std::min(count, span[1] - column) - skip;
                if (count <= 0) {
                    return;
                }
            }
            StraightGroup group{texture,
                                color,
                                Walker(walk.mU, walk.mDu),
                                Walker(walk.mV, walk.mDv),
                                WalkerFrom(walk.mAlpha, walk.mDAlpha, skip),
                                WalkerFrom(walk.mRed, walk.mDRed, skip),
                                WalkerFrom(walk.mGreen, walk.mDGreen, skip),
                                WalkerFrom(walk.mBlue, walk.mDBlue, skip),
                                run + skip};
            EachGroup(dest + skip, count, group);
            return;
        }
    }
    walked(0, count);
}

template <int Index>
constexpr TriangleRowFn TriangleRowLanesFor() {
    return &TriangleRowLanes<
        (Index & TriangleSpanFlag::Linear) != 0, (Index & TriangleSpanFlag::Tinted) != 0,
        (Index & TriangleSpanFlag::VertexColors) != 0, (Index & TriangleSpanFlag::Blended) != 0,
        (Index & kTriangleAdditive) != 0, (Index & kTriangleDest888) != 0>;
}

// ---- Smooth stretch ----

void FilterRowLanes(const SumRows& out, const uint32_t* row, const FilterTaps& taps, int count) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const VU p = Gather(row, LoadInts(taps.mFirst + i));
        const VU q = Gather(row, LoadInts(taps.mSecond + i));
        const VU w = Load(taps.mFirstWeight + i);
        const VU x = Load(taps.mSecondWeight + i);
        Store(out.mBlue + i, Byte(p, 0) * w + Byte(q, 0) * x);
        Store(out.mGreen + i, Byte(p, 8) * w + Byte(q, 8) * x);
        Store(out.mRed + i, Byte(p, 16) * w + Byte(q, 16) * x);
        Store(out.mAlpha + i, Byte(p, 24) * w + Byte(q, 24) * x);
    }
    if (i < count) {
        const FilterTaps rest{taps.mFirst + i, taps.mFirstWeight + i, taps.mSecond + i,
                              taps.mSecondWeight + i};
        const SumRows restOut{out.mBlue + i, out.mGreen + i, out.mRed + i, out.mAlpha + i};
        Scalar().mFilterRow(restOut, row, rest, count - i);
    }
}

void CompositeRowLanes(uint32_t* dest, const ConstSumRows& sums, uint32_t weight,
                       const ConstSumRows& more, uint32_t moreWeight, int count) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const VU t = (Load(sums.mAlpha + i) * weight + Load(more.mAlpha + i) * moreWeight) >> 16;
        const VI clear = t == 0;
        if (!AnyLane(~clear)) {
            continue;
        }
        const VU d = Load(dest + i);
        const VU keep = 256 - t;
        const auto mix = [&](const uint32_t* sum, const uint32_t* moreSum, VU dc) {
            const VU c =
                Min((Load(sum + i) * weight + Load(moreSum + i) * moreWeight) >> 16, VU{} + 255);
            return ((c * t) >> 8) + ((dc * keep) >> 8);
        };
        const VU r = mix(sums.mRed, more.mRed, Byte(d, 16));
        const VU g = mix(sums.mGreen, more.mGreen, Byte(d, 8));
        const VU b = mix(sums.mBlue, more.mBlue, Byte(d, 0));
        const VU da = d >> 24;
        const VU a = da + Div255((255 - da) * Min(t, VU{} + 255));
        Store(dest + i, Select(clear, d, Pack(a, r, g, b)));
    }
    if (i < count) {
        const ConstSumRows restSums{sums.mBlue + i, sums.mGreen + i, sums.mRed + i,
                                    sums.mAlpha + i};
        const ConstSumRows restMore{more.mBlue + i, more.mGreen + i, more.mRed + i,
                                    more.mAlpha + i};
        Scalar().mCompositeRow(dest + i, restSums, weight, restMore, moreWeight, count - i);
    }
}

template <int... Indices>
Kernels MakeLanes(const char* name, std::integer_sequence<int, Indices...>) {
    return {name,
            RotatedRowLanes,
            {TriangleRowLanesFor<Indices>()...},
            FilterRowLanes,
            CompositeRowLanes};
}

}  // namespace
}  // namespace SpanRows
}  // namespace Lumo
