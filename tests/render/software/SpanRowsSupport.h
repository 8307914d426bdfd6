#pragma once

// What the tests of the transformed drawing's row loops share: every row
// table this processor runs, and a span texture over a picture's texels.
#include <cstdint>
#include <vector>

#include "render/software/SpanRows.h"
#include "render/software/TriangleSpans.h"

namespace LumoTest {

// The scalar reference first, then each vector table the processor supports.
inline std::vector<const Lumo::SpanRows::Kernels*> EverySpanTable() {
    std::vector<const Lumo::SpanRows::Kernels*> tables{&Lumo::SpanRows::Scalar()};
    for (const Lumo::SpanRows::Kernels* k :
         {Lumo::SpanRows::Sse2(), Lumo::SpanRows::Avx2(), Lumo::SpanRows::Avx512()}) {
        if (k != nullptr) {
            tables.push_back(k);
        }
    }
    return tables;
}

// The texels, `width` to a row, clamped to the last texel at the edges.
inline Lumo::SpanTexture SpanTextureOf(const std::vector<uint32_t>& texels, int width, int height) {
    Lumo::SpanTexture t;
    t.mPixels = texels.data();
    t.mWidth = width;
    t.mHeight = height;
    t.mMaxU = (width - 1) * 65536;
    t.mMaxV = (height - 1) * 65536;
    return t;
}

}  // namespace LumoTest
