// The blit row loops eight pixels at a time with AVX2, compiled for AVX2 by
// function attribute so the rest of the program keeps the baseline instruction
// set; the table is offered only when the processor reports AVX2. The lane
// arithmetic is that of the SSE2 loops (see there for why it is exact), with
// byte shuffles to spread a per-pixel value over the pixel's four 16-bit lanes.
//
// No AVX2 value may live at namespace scope: its initialiser would run at start-up
// on every processor.

#include "render/blit/BlitRows.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#define LUMO_AVX2 __attribute__((target("avx2")))

namespace Lumo {
namespace BlitRows {

namespace {

LUMO_AVX2 inline __m256i Load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
LUMO_AVX2 inline void Store(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

LUMO_AVX2 inline bool AllSet(__m256i mask) {
    return _mm256_movemask_epi8(mask) == -1;
}

LUMO_AVX2 inline __m256i Zero() {
    return _mm256_setzero_si256();
}

// Byte shuffles that take byte `first` (and first + 4) of each pixel pair into
// all four 16-bit lanes of that pixel, upper bytes zero, in the pixel order of
// _mm256_unpacklo_epi8 / _mm256_unpackhi_epi8.
LUMO_AVX2 inline __m256i SpreadByte(__m256i v, int first, bool high) {
    const char a = static_cast<char>(first + (high ? 8 : 0));
    const char b = static_cast<char>(a + 4);
    const char z = static_cast<char>(0x80);
    const __m256i pattern = _mm256_setr_epi8(a, z, a, z, a, z, a, z, b, z, b, z, b, z, b, z, a, z,
                                             a, z, a, z, a, z, b, z, b, z, b, z, b, z);
    return _mm256_shuffle_epi8(v, pattern);
}

// Each pixel's alpha in its four 16-bit lanes (low and high pixel halves).
LUMO_AVX2 inline __m256i AlphaLow(__m256i s) {
    return SpreadByte(s, 3, false);
}
LUMO_AVX2 inline __m256i AlphaHigh(__m256i s) {
    return SpreadByte(s, 3, true);
}
// A per-pixel value below 256 in 32-bit lanes spread the same way.
LUMO_AVX2 inline __m256i SpreadLow(__m256i v) {
    return SpreadByte(v, 0, false);
}
LUMO_AVX2 inline __m256i SpreadHigh(__m256i v) {
    return SpreadByte(v, 0, true);
}

LUMO_AVX2 inline __m256i WideLow(__m256i v) {
    return _mm256_unpacklo_epi8(v, Zero());
}
LUMO_AVX2 inline __m256i WideHigh(__m256i v) {
    return _mm256_unpackhi_epi8(v, Zero());
}

// Red and green keep the whole product, blue its high byte, alpha nothing: the
// blits' rounding after one add and shift (as in the SSE2 loops).
LUMO_AVX2 inline __m256i BlueApart() {
    const short hi = static_cast<short>(0xFF00);
    return _mm256_setr_epi16(hi, -1, -1, 0, hi, -1, -1, 0, hi, -1, -1, 0, hi, -1, -1, 0);
}

LUMO_AVX2 inline __m256i MixBlit(__m256i d, __m256i c, __m256i weight, __m256i blueApart) {
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
    const __m256i x = _mm256_and_si256(_mm256_mullo_epi16(d, keep), blueApart);
    const __m256i y = _mm256_and_si256(_mm256_mullo_epi16(c, weight), blueApart);
    return _mm256_srli_epi16(_mm256_add_epi16(x, y), 8);
}

LUMO_AVX2 inline __m256i Div255(__m256i x) {
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1)), _mm256_srli_epi32(x, 8)), 8);
}

// Out alpha and weight of the alpha-over blend, per pixel in 32-bit lanes.
LUMO_AVX2 inline void OverWeights(__m256i da, __m256i s, __m256i& outAlpha, __m256i& weight) {
    outAlpha = _mm256_add_epi32(
        da, Div255(_mm256_mullo_epi16(_mm256_sub_epi32(_mm256_set1_epi32(255), da), s)));
    const __m256i nonZero = _mm256_max_epi32(outAlpha, _mm256_set1_epi32(1));
    const __m256 quotient =
        _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi16(s, _mm256_set1_epi32(255))),
                      _mm256_cvtepi32_ps(nonZero));
    weight = _mm256_cvttps_epi32(quotient);
}

// Runs step over every group of eight pixels; the last partial group goes
// through a padded copy (padding pixels are transparent black).
template <typename Step>
LUMO_AVX2 inline void EachGroup(uint32_t* dest, const uint32_t* src, int count, const Step& step) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        step(dest + i, src + i);
    }
    if (i < count) {
        const size_t bytes = static_cast<size_t>(count - i) * sizeof(uint32_t);
        uint32_t d[8] = {};
        uint32_t s[8] = {};
        std::memcpy(d, dest + i, bytes);
        std::memcpy(s, src + i, bytes);
        step(d, s);
        std::memcpy(dest + i, d, bytes);
    }
}

// Without a weight division the opaque-destination blend works on eight pixels
// unwidened, as the SSE2 loop does: s & 0x00FF00FF holds blue and red in 16-bit
// lanes, s >> 8 (per 16-bit lane) green and alpha.
struct BlendOpaqueWhiteStep {
    LUMO_AVX2 void operator()(uint32_t* out, const uint32_t* in) const {
        const __m256i s = Load(in);
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255));
        if (AllSet(opaque)) {
            Store(out, s);
            return;
        }
        const __m256i clear = _mm256_cmpeq_epi32(alpha, Zero());
        if (AllSet(clear)) {
            return;
        }
        const __m256i d = Load(out);
        const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
        const __m256i blueApart = _mm256_set1_epi32(static_cast<int>(0xFFFFFF00));
        const __m256i weight = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
        const __m256i redBlue = _mm256_srli_epi16(
            _mm256_add_epi16(
                _mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), keep),
                                 blueApart),
                _mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(s, lowBytes), weight),
                                 blueApart)),
            8);
        const __m256i green =
            _mm256_and_si256(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), keep),
                                              _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), weight)),
                             _mm256_set1_epi32(0x0000FF00));
        const __m256i mixed =
            _mm256_or_si256(_mm256_or_si256(redBlue, green), _mm256_set1_epi32(-16777216));
        Store(out, _mm256_blendv_epi8(_mm256_blendv_epi8(mixed, d, clear), s, opaque));
    }
};

struct OverWhiteStep {
    LUMO_AVX2 void operator()(uint32_t* out, const uint32_t* in) const {
        const __m256i s = Load(in);
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, Zero());
        if (AllSet(clear)) {
            return;
        }
        const __m256i d = Load(out);
        __m256i outAlpha, weight;
        OverWeights(_mm256_srli_epi32(d, 24), alpha, outAlpha, weight);
        const __m256i blueApart = BlueApart();
        const __m256i lo = MixBlit(WideLow(d), WideLow(s), SpreadLow(weight), blueApart);
        const __m256i hi = MixBlit(WideHigh(d), WideHigh(s), SpreadHigh(weight), blueApart);
        const __m256i mixed =
            _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_slli_epi32(outAlpha, 24));
        Store(out, _mm256_blendv_epi8(mixed, d, clear));
    }
};

struct OverTintedStep {
    __m256i mTintAlpha;
    __m256i mTints;  // per 16-bit lane: blue, green, red, 0 for every pixel

    LUMO_AVX2 __m256i Mix(__m256i d16, __m256i s16, __m256i g) const {
        const __m256i part =
            _mm256_mulhi_epu16(_mm256_mullo_epi16(s16, mTints), _mm256_slli_epi16(g, 8));
        const __m256i rest = _mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(256), g));
        return _mm256_srli_epi16(_mm256_add_epi16(part, rest), 8);
    }

    LUMO_AVX2 void operator()(uint32_t* out, const uint32_t* in) const {
        const __m256i s = Load(in);
        const __m256i effective = Div255(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), mTintAlpha));
        const __m256i clear = _mm256_cmpeq_epi32(effective, Zero());
        if (AllSet(clear)) {
            return;
        }
        const __m256i d = Load(out);
        __m256i outAlpha, weight;
        OverWeights(_mm256_srli_epi32(d, 24), effective, outAlpha, weight);
        const __m256i lo = Mix(WideLow(d), WideLow(s), SpreadLow(weight));
        const __m256i hi = Mix(WideHigh(d), WideHigh(s), SpreadHigh(weight));
        const __m256i mixed = _mm256_or_si256(
            _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00FFFFFF)),
            _mm256_slli_epi32(outAlpha, 24));
        Store(out, _mm256_blendv_epi8(mixed, d, clear));
    }
};

// min(d + added, 255) is the unsigned saturating byte add; `added` has alpha 0.
struct AddWhiteStep {
    LUMO_AVX2 void operator()(uint32_t* out, const uint32_t* in) const {
        const __m256i added = _mm256_and_si256(Load(in), _mm256_set1_epi32(0x00FFFFFF));
        Store(out, _mm256_adds_epu8(Load(out), added));
    }
};

// floor(c a / 256) per channel on unwidened pixels, as in BlendOpaqueWhiteStep.
struct AddWhiteAlphaStep {
    LUMO_AVX2 void operator()(uint32_t* out, const uint32_t* in) const {
        const __m256i s = Load(in);
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        if (AllSet(_mm256_cmpeq_epi32(alpha, Zero()))) {
            return;  // adds 0 everywhere
        }
        const __m256i weight = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        const __m256i redBlue = _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_and_si256(s, _mm256_set1_epi16(0x00FF)), weight), 8);
        const __m256i green = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), weight),
                                               _mm256_set1_epi32(0x0000FF00));
        Store(out, _mm256_adds_epu8(Load(out), _mm256_or_si256(redBlue, green)));
    }
};

struct AddTintedStep {
    __m256i mFactors;  // per 16-bit lane: k blue, k green, k red, 0

    LUMO_AVX2 void operator()(uint32_t* out, const uint32_t* in) const {
        const __m256i s = Load(in);
        const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(WideLow(s), mFactors), 8);
        const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(WideHigh(s), mFactors), 8);
        Store(out, _mm256_adds_epu8(Load(out), _mm256_packus_epi16(lo, hi)));
    }
};

struct AddTintedAlphaStep {
    __m256i mFactors;

    LUMO_AVX2 void operator()(uint32_t* out, const uint32_t* in) const {
        const __m256i s = Load(in);
        if (AllSet(_mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), Zero()))) {
            return;
        }
        // floor(c k a / 65536) is the high half of (c k) x a.
        const __m256i lo =
            _mm256_mulhi_epu16(_mm256_mullo_epi16(WideLow(s), mFactors), AlphaLow(s));
        const __m256i hi =
            _mm256_mulhi_epu16(_mm256_mullo_epi16(WideHigh(s), mFactors), AlphaHigh(s));
        Store(out, _mm256_adds_epu8(Load(out), _mm256_packus_epi16(lo, hi)));
    }
};

// Three channel values in the blue, green, red lanes of every pixel, alpha lane 0.
LUMO_AVX2 inline __m256i ChannelLanes(uint32_t red, uint32_t green, uint32_t blue) {
    const short r = static_cast<short>(red);
    const short g = static_cast<short>(green);
    const short b = static_cast<short>(blue);
    return _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
}

LUMO_AVX2 void Copy(uint32_t* dest, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = Load(src + i);
        const __m256i b = Load(src + i + 8);
        Store(dest + i, a);
        Store(dest + i + 8, b);
    }
    for (; i < count; ++i) {
        dest[i] = src[i];
    }
}

LUMO_AVX2 void BlendOpaqueWhite(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, BlendOpaqueWhiteStep{});
}

LUMO_AVX2 void OverWhite(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, OverWhiteStep{});
}

LUMO_AVX2 void OverTinted(uint32_t* dest, const uint32_t* src, int count, const Tint& tint) {
    const OverTintedStep step = {_mm256_set1_epi32(static_cast<int>(tint.mAlpha)),
                                 ChannelLanes(tint.mRed, tint.mGreen, tint.mBlue)};
    EachGroup(dest, src, count, step);
}

LUMO_AVX2 void AddWhite(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, AddWhiteStep{});
}

LUMO_AVX2 void AddWhiteAlpha(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, AddWhiteAlphaStep{});
}

LUMO_AVX2 void AddTinted(uint32_t* dest, const uint32_t* src, int count, const AddFactors& k) {
    EachGroup(dest, src, count, AddTintedStep{ChannelLanes(k.mRed, k.mGreen, k.mBlue)});
}

LUMO_AVX2 void AddTintedAlpha(uint32_t* dest, const uint32_t* src, int count, const AddFactors& k) {
    EachGroup(dest, src, count, AddTintedAlphaStep{ChannelLanes(k.mRed, k.mGreen, k.mBlue)});
}

}  // namespace

const Kernels* Avx2() {
    static const Kernels kernels = {
        "avx2",   Copy,          BlendOpaqueWhite, OverWhite,      OverTinted,
        AddWhite, AddWhiteAlpha, AddTinted,        AddTintedAlpha,
    };
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported ? &kernels : nullptr;
}

}  // namespace BlitRows
}  // namespace Lumo

#else

namespace Lumo {
namespace BlitRows {

const Kernels* Avx2() {
    return nullptr;
}

}  // namespace BlitRows
}  // namespace Lumo

#endif
