#pragma once

// The row loops of the memory image's plain and additive blits, in one table per
// instruction set. MemoryImage::BlitPlain and BlitAdditive walk the rows and the
// run-length data; the table does the per-pixel arithmetic of one row stretch.
//
// Every table gives bit-identical pixels: the scalar table is the readable
// reference, and the SSE2, AVX2 and AVX-512 tables (x86-64 only) are checked against it
// on random pictures by the tests. The best table the processor supports is
// picked at run time; SetActive lets benchmarks (and tests) pick another.
//
// All loops read source pixels 0xAARRGGBB with straight alpha and write `count`
// destination pixels; source and destination must not overlap.

#include <cstdint>

namespace Lumo {
namespace BlitRows {

// A colour multiplier of the tinted normal blit, channels 0..255.
struct Tint {
    uint32_t mAlpha;
    uint32_t mRed;
    uint32_t mGreen;
    uint32_t mBlue;
};

// What each channel of the tinted additive blit adds per unit of source
// channel: floor(colour alpha x colour channel / 255).
struct AddFactors {
    uint32_t mRed;
    uint32_t mGreen;
    uint32_t mBlue;
};

using RowFn = void (*)(uint32_t* dest, const uint32_t* src, int count);
using TintRowFn = void (*)(uint32_t* dest, const uint32_t* src, int count, const Tint& tint);
using AddRowFn = void (*)(uint32_t* dest, const uint32_t* src, int count,
                          const AddFactors& factors);

struct Kernels {
    const char* mName;

    // Copies count source pixels as they are (runs of opaque pixels).
    RowFn mCopy;

    // Normal blit, colour White, opaque destination. Per source pixel of alpha a:
    // 255 copies the pixel, 0 keeps the destination, otherwise each channel is
    // floor((d (256 - a) + c a) / 256), blue as floor(d (256 - a) / 256) +
    // floor(c a / 256), and the alpha becomes 255.
    RowFn mBlendOpaqueWhite;

    // Normal blit, colour White, any destination: the alpha-over blend with
    // s = a (blits' blue rounding); alpha 0 keeps the destination.
    RowFn mOverWhite;

    // Normal blit with a colour: s = floor(a x tint alpha / 255); s = 0 keeps the
    // destination; otherwise out alpha A and weight g of the alpha-over blend and
    // each channel floor((floor(c t g / 256) + d (256 - g)) / 256).
    TintRowFn mOverTinted;

    // Additive blits: the destination alpha stays and each channel becomes
    // min(d + added, 255), which is what the application's clamp table holds.
    RowFn mAddWhite;           // added = c (source alpha ignored)
    RowFn mAddWhiteAlpha;      // added = floor(c a / 256)
    AddRowFn mAddTinted;       // added = floor(c k / 256)
    AddRowFn mAddTintedAlpha;  // added = floor(c k a / 65536)
};

// The readable reference, on every build.
const Kernels& Scalar();
// The SSE2, AVX2 and AVX-512 (F, BW) tables, or null where the build or the
// processor lacks them.
const Kernels* Sse2();
const Kernels* Avx2();
const Kernels* Avx512();

// The table the blits use: the best supported one unless SetActive chose another.
const Kernels& Active();
// Makes `kernels` the table of every following blit; returns the previous one.
const Kernels& SetActive(const Kernels& kernels);

}  // namespace BlitRows
}  // namespace Lumo
