#pragma once

// The inner row loops of the memory image's transformed drawing: the rotated
// blit, the textured triangle spans (matrix blits and triangles, shared with the
// surface road) and the smooth stretch's filter rows, in one table per
// instruction set. The callers work out each row's start and step once; a row
// loop walks count destination pixels in fixed point.
//
// Every table gives bit-identical pixels: the scalar table is the readable
// reference (SpanRowsScalar.cpp), the SSE2, AVX2 and AVX-512 tables (x86-64
// only) run the same integer arithmetic on 4, 8 or 16 pixels at a time and are
// checked against it on
// random pictures by the tests. The best table the processor supports is picked
// at run time; SetActive lets benchmarks and tests pick another.

#include <cstdint>

#include "render/software/TriangleSpans.h"

namespace Lumo {
namespace SpanRows {

// The drawing colour of the rotated blit.
struct RotatedColor {
    bool mWhite;
    bool mAdditive;
    uint32_t mAlpha;
    uint32_t mRed, mGreen, mBlue;           // tint channels (normal mode)
    uint32_t mAddRed, mAddGreen, mAddBlue;  // floor(channel x alpha / 255) (additive)
};

// One row of the rotated blit: destination pixel i samples the source at
// (u + i du, v + i dv), 16.16, relative to `source`, whose rows are `stride`
// pixels apart. The caller has cut the row to the pixels whose 2 x 2
// neighbourhood lies inside the source rectangle.
struct RotatedWalk {
    const uint32_t* mSource;
    int mStride;
    int32_t mU, mV, mDu, mDv;
};
using RotatedRowFn = void (*)(uint32_t* dest, int count, const RotatedWalk& walk,
                              const RotatedColor& color);

// One row of a textured triangle: texture position (u, v) and, with vertex
// colours, the colour channels (8.16), each with its step per pixel.
struct TriangleWalk {
    int32_t mU, mV, mDu, mDv;
    int32_t mAlpha, mRed, mGreen, mBlue;
    int32_t mDAlpha, mDRed, mDGreen, mDBlue;
};
using TriangleRowFn = void (*)(uint32_t* dest, int count, const TriangleWalk& walk,
                               const SpanTexture& texture, const SpanColor& color);

// Index into Kernels::mTriangle: the TriangleSpanFlag bits Linear, Tinted,
// VertexColors and Blended, plus these two.
enum TriangleRowFlag : int {
    kTriangleAdditive = 0x10,
    kTriangleDest888 = 0x20,
};
constexpr int kTriangleRowCount = 0x40;

// Rows of channel sums of the smooth stretch's filtered cells, one plane per
// channel so that the loops can take 8 cells at a time.
struct SumRows {
    uint32_t* mBlue;
    uint32_t* mGreen;
    uint32_t* mRed;
    uint32_t* mAlpha;
};
struct ConstSumRows {
    const uint32_t* mBlue;
    const uint32_t* mGreen;
    const uint32_t* mRed;
    const uint32_t* mAlpha;
};

// Where each output cell of an enlarging stretch comes from: two neighbours and
// their weights (adding up to the filter's unit), one plane per field.
struct FilterTaps {
    const int* mFirst;
    const uint32_t* mFirstWeight;
    const int* mSecond;
    const uint32_t* mSecondWeight;
};

// out[i] = channels of row[first[i]] x first weight + row[second[i]] x second weight.
using FilterRowFn = void (*)(const SumRows& out, const uint32_t* row, const FilterTaps& taps,
                             int count);
// Composites the cell sums[i] x weight + more[i] x moreWeight (channels in
// 16.16 units) over dest[i]; see SpanRowsScalar.cpp for the formula.
using CompositeRowFn = void (*)(uint32_t* dest, const ConstSumRows& sums, uint32_t weight,
                                const ConstSumRows& more, uint32_t moreWeight, int count);

struct Kernels {
    const char* mName;
    RotatedRowFn mRotated;
    TriangleRowFn mTriangle[kTriangleRowCount];
    FilterRowFn mFilterRow;
    CompositeRowFn mCompositeRow;
};

// The readable reference, on every build.
const Kernels& Scalar();
// The SSE2, AVX2 and AVX-512 (F, BW) tables, or null where the build or the
// processor lacks them.
const Kernels* Sse2();
const Kernels* Avx2();
const Kernels* Avx512();

// The table the drawing uses: the best supported one unless SetActive chose another.
const Kernels& Active();
// Makes `kernels` the table of every following drawing; returns the previous one.
const Kernels& SetActive(const Kernels& kernels);

// The reference arithmetic of one rotated-blit pixel from its four taps (top
// left, top right, bottom left, bottom right) and 16-bit fractions; also used
// directly by palette sources.
void RotatedPixel(uint32_t& d, const uint32_t taps[4], uint32_t fx, uint32_t fy,
                  const RotatedColor& color);

}  // namespace SpanRows
}  // namespace Lumo
