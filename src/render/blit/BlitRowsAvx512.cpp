// The blit row loops sixteen pixels at a time with AVX-512 (F and BW), compiled
// for it by function attribute so the rest of the program keeps the baseline
// instruction set; the table is offered only when the processor reports both.
// The lane arithmetic is that of the AVX2 loops (see the SSE2 loops for why it
// is exact); the last partial group is loaded and stored under a lane mask
// instead of through a padded copy, its missing pixels reading as transparent
// black. The tinted alpha-over loop, rare and bound by its division, is the
// AVX2 one.
//
// No AVX-512 value may live at namespace scope: its initialiser would run at
// start-up on every processor.

#include "render/blit/BlitRows.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define LUMO_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace Lumo {
namespace BlitRows {

namespace {

constexpr int kLanes = 16;
constexpr __mmask16 kAllLanes = 0xFFFF;

// The unmasked forms of the whole-register shifts, conversions, maximum and
// broadcast merge into a register the compiler's header leaves uninitialised
// on purpose, which GCC 12 then reports as maybe used uninitialised wherever
// they are inlined. Their zero-masked forms with every lane selected are the
// same instructions and start from a defined register, so the loops use those.
LUMO_AVX512 inline __m512i ShiftLeft32(__m512i v, unsigned int bits) {
    return _mm512_maskz_slli_epi32(kAllLanes, v, bits);
}
LUMO_AVX512 inline __m512i ShiftRight32(__m512i v, unsigned int bits) {
    return _mm512_maskz_srli_epi32(kAllLanes, v, bits);
}
LUMO_AVX512 inline __m512i Max32(__m512i a, __m512i b) {
    return _mm512_maskz_max_epi32(kAllLanes, a, b);
}
LUMO_AVX512 inline __m512 ToFloats(__m512i v) {
    return _mm512_maskz_cvtepi32_ps(kAllLanes, v);
}
LUMO_AVX512 inline __m512i TruncateToInts(__m512 v) {
    return _mm512_maskz_cvttps_epi32(kAllLanes, v);
}

LUMO_AVX512 inline __m512i Load(const uint32_t* p, __mmask16 lanes) {
    return _mm512_maskz_loadu_epi32(lanes, p);
}
LUMO_AVX512 inline void Store(uint32_t* p, __mmask16 lanes, __m512i v) {
    _mm512_mask_storeu_epi32(p, lanes, v);
}

LUMO_AVX512 inline __m512i Zero() {
    return _mm512_setzero_si512();
}

// The same 16 bytes in each 128-bit lane (byte shuffles work within them).
LUMO_AVX512 inline __m512i EachLane(__m128i pattern) {
    return _mm512_maskz_broadcast_i32x4(kAllLanes, pattern);
}

// Byte shuffles that take byte `first` (and first + 4) of each pixel pair into
// all four 16-bit lanes of that pixel, upper bytes zero, in the pixel order of
// _mm512_unpacklo_epi8 / _mm512_unpackhi_epi8.
LUMO_AVX512 inline __m512i SpreadByte(__m512i v, int first, bool high) {
    const char a = static_cast<char>(first + (high ? 8 : 0));
    const char b = static_cast<char>(a + 4);
    const char z = static_cast<char>(0x80);
    return _mm512_shuffle_epi8(
        v, EachLane(_mm_setr_epi8(a, z, a, z, a, z, a, z, b, z, b, z, b, z, b, z)));
}

LUMO_AVX512 inline __m512i AlphaLow(__m512i s) {
    return SpreadByte(s, 3, false);
}
LUMO_AVX512 inline __m512i AlphaHigh(__m512i s) {
    return SpreadByte(s, 3, true);
}
LUMO_AVX512 inline __m512i SpreadLow(__m512i v) {
    return SpreadByte(v, 0, false);
}
LUMO_AVX512 inline __m512i SpreadHigh(__m512i v) {
    return SpreadByte(v, 0, true);
}

LUMO_AVX512 inline __m512i WideLow(__m512i v) {
    return _mm512_unpacklo_epi8(v, Zero());
}
LUMO_AVX512 inline __m512i WideHigh(__m512i v) {
    return _mm512_unpackhi_epi8(v, Zero());
}

// Four 16-bit values repeated for every pixel: lane 0 (blue) first.
LUMO_AVX512 inline __m512i PixelLanes(uint16_t blue, uint16_t green, uint16_t red, uint16_t alpha) {
    return _mm512_set1_epi64(static_cast<long long>(uint64_t{blue} | (uint64_t{green} << 16) |
                                                    (uint64_t{red} << 32) |
                                                    (uint64_t{alpha} << 48)));
}

// Red and green keep the whole product, blue its high byte, alpha nothing.
LUMO_AVX512 inline __m512i BlueApart() {
    return PixelLanes(0xFF00, 0xFFFF, 0xFFFF, 0);
}

LUMO_AVX512 inline __m512i MixBlit(__m512i d, __m512i c, __m512i weight, __m512i blueApart) {
    const __m512i keep = _mm512_sub_epi16(_mm512_set1_epi16(256), weight);
    const __m512i x = _mm512_and_si512(_mm512_mullo_epi16(d, keep), blueApart);
    const __m512i y = _mm512_and_si512(_mm512_mullo_epi16(c, weight), blueApart);
    return _mm512_srli_epi16(_mm512_add_epi16(x, y), 8);
}

LUMO_AVX512 inline __m512i Div255(__m512i x) {
    return ShiftRight32(
        _mm512_add_epi32(_mm512_add_epi32(x, _mm512_set1_epi32(1)), ShiftRight32(x, 8)), 8);
}

LUMO_AVX512 inline __m512i Alphas(__m512i pixels) {
    return ShiftRight32(pixels, 24);
}

// The lanes of pixels whose alpha is not 0.
LUMO_AVX512 inline __mmask16 Visible(__m512i pixels) {
    return _mm512_test_epi32_mask(pixels, _mm512_set1_epi32(static_cast<int>(0xFF000000)));
}

// Runs step on every group of sixteen pixels, the last partial group masked.
template <typename Step>
LUMO_AVX512 inline void EachGroup(uint32_t* dest, const uint32_t* src, int count,
                                  const Step& step) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        step(dest + i, src + i, kAllLanes);
    }
    if (i < count) {
        step(dest + i, src + i, static_cast<__mmask16>((1u << (count - i)) - 1));
    }
}

// The opaque-destination blend on unwidened pixels: s & 0x00FF00FF holds blue
// and red in 16-bit lanes, s >> 8 (per 16-bit lane) green and alpha.
struct BlendOpaqueWhiteStep {
    LUMO_AVX512 void operator()(uint32_t* out, const uint32_t* in, __mmask16 lanes) const {
        const __m512i s = Load(in, lanes);
        const __mmask16 opaque = _mm512_cmpeq_epi32_mask(Alphas(s), _mm512_set1_epi32(255)) & lanes;
        if (opaque == lanes) {
            Store(out, lanes, s);
            return;
        }
        const __mmask16 written = Visible(s);
        if (written == 0) {
            return;
        }
        const __m512i d = Load(out, written);
        const __m512i alpha = Alphas(s);
        const __m512i lowBytes = _mm512_set1_epi16(0x00FF);
        const __m512i blueApart = _mm512_set1_epi32(static_cast<int>(0xFFFFFF00));
        const __m512i weight = _mm512_or_si512(alpha, ShiftLeft32(alpha, 16));
        const __m512i keep = _mm512_sub_epi16(_mm512_set1_epi16(256), weight);
        const __m512i redBlue = _mm512_srli_epi16(
            _mm512_add_epi16(
                _mm512_and_si512(_mm512_mullo_epi16(_mm512_and_si512(d, lowBytes), keep),
                                 blueApart),
                _mm512_and_si512(_mm512_mullo_epi16(_mm512_and_si512(s, lowBytes), weight),
                                 blueApart)),
            8);
        const __m512i green =
            _mm512_and_si512(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(d, 8), keep),
                                              _mm512_mullo_epi16(_mm512_srli_epi16(s, 8), weight)),
                             _mm512_set1_epi32(0x0000FF00));
        const __m512i mixed = _mm512_or_si512(_mm512_or_si512(redBlue, green),
                                              _mm512_set1_epi32(static_cast<int>(0xFF000000)));
        Store(out, written, _mm512_mask_blend_epi32(opaque, mixed, s));
    }
};

// Out alpha and weight of the alpha-over blend, per pixel in 32-bit lanes.
LUMO_AVX512 inline void OverWeights(__m512i da, __m512i s, __m512i& outAlpha, __m512i& weight) {
    outAlpha = _mm512_add_epi32(
        da, Div255(_mm512_mullo_epi16(_mm512_sub_epi32(_mm512_set1_epi32(255), da), s)));
    const __m512i nonZero = Max32(outAlpha, _mm512_set1_epi32(1));
    const __m512 quotient =
        _mm512_div_ps(ToFloats(_mm512_mullo_epi16(s, _mm512_set1_epi32(255))), ToFloats(nonZero));
    weight = TruncateToInts(quotient);
}

struct OverWhiteStep {
    LUMO_AVX512 void operator()(uint32_t* out, const uint32_t* in, __mmask16 lanes) const {
        const __m512i s = Load(in, lanes);
        const __mmask16 written = Visible(s);
        if (written == 0) {
            return;
        }
        const __m512i d = Load(out, written);
        __m512i outAlpha, weight;
        OverWeights(Alphas(d), Alphas(s), outAlpha, weight);
        const __m512i blueApart = BlueApart();
        const __m512i lo = MixBlit(WideLow(d), WideLow(s), SpreadLow(weight), blueApart);
        const __m512i hi = MixBlit(WideHigh(d), WideHigh(s), SpreadHigh(weight), blueApart);
        Store(out, written,
              _mm512_or_si512(_mm512_packus_epi16(lo, hi), ShiftLeft32(outAlpha, 24)));
    }
};

// min(d + added, 255) is the unsigned saturating byte add; `added` has alpha 0.
struct AddWhiteStep {
    LUMO_AVX512 void operator()(uint32_t* out, const uint32_t* in, __mmask16 lanes) const {
        const __m512i added = _mm512_and_si512(Load(in, lanes), _mm512_set1_epi32(0x00FFFFFF));
        Store(out, lanes, _mm512_adds_epu8(Load(out, lanes), added));
    }
};

// floor(c a / 256) per channel on unwidened pixels, as in BlendOpaqueWhiteStep.
struct AddWhiteAlphaStep {
    LUMO_AVX512 void operator()(uint32_t* out, const uint32_t* in, __mmask16 lanes) const {
        const __m512i s = Load(in, lanes);
        const __mmask16 written = Visible(s);
        if (written == 0) {
            return;  // adds 0 everywhere
        }
        const __m512i alpha = Alphas(s);
        const __m512i weight = _mm512_or_si512(alpha, ShiftLeft32(alpha, 16));
        const __m512i redBlue = _mm512_srli_epi16(
            _mm512_mullo_epi16(_mm512_and_si512(s, _mm512_set1_epi16(0x00FF)), weight), 8);
        const __m512i green = _mm512_and_si512(_mm512_mullo_epi16(_mm512_srli_epi16(s, 8), weight),
                                               _mm512_set1_epi32(0x0000FF00));
        Store(out, written, _mm512_adds_epu8(Load(out, written), _mm512_or_si512(redBlue, green)));
    }
};

struct AddTintedStep {
    __m512i mFactors;  // per 16-bit lane: k blue, k green, k red, 0

    LUMO_AVX512 void operator()(uint32_t* out, const uint32_t* in, __mmask16 lanes) const {
        const __m512i s = Load(in, lanes);
        const __m512i lo = _mm512_srli_epi16(_mm512_mullo_epi16(WideLow(s), mFactors), 8);
        const __m512i hi = _mm512_srli_epi16(_mm512_mullo_epi16(WideHigh(s), mFactors), 8);
        Store(out, lanes, _mm512_adds_epu8(Load(out, lanes), _mm512_packus_epi16(lo, hi)));
    }
};

struct AddTintedAlphaStep {
    __m512i mFactors;

    LUMO_AVX512 void operator()(uint32_t* out, const uint32_t* in, __mmask16 lanes) const {
        const __m512i s = Load(in, lanes);
        const __mmask16 written = Visible(s);
        if (written == 0) {
            return;
        }
        // floor(c k a / 65536) is the high half of (c k) x a.
        const __m512i lo =
            _mm512_mulhi_epu16(_mm512_mullo_epi16(WideLow(s), mFactors), AlphaLow(s));
        const __m512i hi =
            _mm512_mulhi_epu16(_mm512_mullo_epi16(WideHigh(s), mFactors), AlphaHigh(s));
        Store(out, written, _mm512_adds_epu8(Load(out, written), _mm512_packus_epi16(lo, hi)));
    }
};

LUMO_AVX512 inline __m512i ChannelLanes(uint32_t red, uint32_t green, uint32_t blue) {
    return PixelLanes(static_cast<uint16_t>(blue), static_cast<uint16_t>(green),
                      static_cast<uint16_t>(red), 0);
}

LUMO_AVX512 void Copy(uint32_t* dest, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 2 * kLanes <= count; i += 2 * kLanes) {
        const __m512i a = _mm512_loadu_si512(src + i);
        const __m512i b = _mm512_loadu_si512(src + i + kLanes);
        _mm512_storeu_si512(dest + i, a);
        _mm512_storeu_si512(dest + i + kLanes, b);
    }
    for (; i < count; i += kLanes) {
        const int left = count - i;
        const __mmask16 lanes = left >= kLanes ? static_cast<__mmask16>(0xFFFF)
                                               : static_cast<__mmask16>((1u << left) - 1);
        Store(dest + i, lanes, Load(src + i, lanes));
    }
}

LUMO_AVX512 void BlendOpaqueWhite(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, BlendOpaqueWhiteStep{});
}

LUMO_AVX512 void OverWhite(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, OverWhiteStep{});
}

LUMO_AVX512 void AddWhite(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, AddWhiteStep{});
}

LUMO_AVX512 void AddWhiteAlpha(uint32_t* dest, const uint32_t* src, int count) {
    EachGroup(dest, src, count, AddWhiteAlphaStep{});
}

LUMO_AVX512 void AddTinted(uint32_t* dest, const uint32_t* src, int count, const AddFactors& k) {
    EachGroup(dest, src, count, AddTintedStep{ChannelLanes(k.mRed, k.mGreen, k.mBlue)});
}

LUMO_AVX512 void AddTintedAlpha(uint32_t* dest, const uint32_t* src, int count,
                                const AddFactors& k) {
    EachGroup(dest, src, count, AddTintedAlphaStep{ChannelLanes(k.mRed, k.mGreen, k.mBlue)});
}

}  // namespace

const Kernels* Avx512() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               Avx2() != nullptr;
    }();
    if (!supported) {
        return nullptr;
    }
    static const Kernels kernels = {
        "avx512", Copy,          BlendOpaqueWhite, OverWhite,      Avx2()->mOverTinted,
        AddWhite, AddWhiteAlpha, AddTinted,        AddTintedAlpha,
    };
    return &kernels;
}

}  // namespace BlitRows
}  // namespace Lumo

#else

namespace Lumo {
namespace BlitRows {

const Kernels* Avx512() {
    return nullptr;
}

}  // namespace BlitRows
}  // namespace Lumo

#endif
