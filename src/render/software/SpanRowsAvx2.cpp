// The transformed drawing's row loops eight pixels at a time with AVX2 (see
// SpanRowsLanes.h), compiled for AVX2 by pragma so the rest of the program keeps
// the baseline instruction set; the table is offered only when the processor
// reports AVX2. Only code of this file's own (internal linkage) follows the
// pragma, so no shared inline function is ever compiled for AVX2.

#include "render/software/SpanRows.h"

#if defined(__x86_64__) && !defined(LUMO_SPAN_ROWS_SCALAR_ONLY)

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "render/software/SmoothedTexels.h"

// GCC takes the target from its pragma; clang ignores that pragma and needs the
// target attribute on every function of the region instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define LUMO_SPAN_LANES 8
#define LUMO_SPAN_AVX2 1
#include "render/software/SpanRowsLanes.h"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace Lumo {
namespace SpanRows {

const Kernels* Avx2() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (!supported) {
        return nullptr;
    }
    static const Kernels kernels =
        MakeLanes("avx2", std::make_integer_sequence<int, kTriangleRowCount>{});
    return &kernels;
}

}  // namespace SpanRows
}  // namespace Lumo

#else

namespace Lumo {
namespace SpanRows {

const Kernels* Avx2() {
    return nullptr;
}

}  // namespace SpanRows
}  // namespace Lumo

#endif
