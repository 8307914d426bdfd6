// The transformed drawing's row loops sixteen pixels at a time with AVX-512 F
// and BW (see SpanRowsLanes.h), compiled for it by pragma so the rest of the
// program keeps the baseline instruction set; the table is offered only when the
// processor reports both. Only code of this file's own (internal linkage)
// follows the pragma, so no shared inline function is ever compiled for AVX-512.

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
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif
#define LUMO_SPAN_LANES 16
#define LUMO_SPAN_AVX512 1
#include "render/software/SpanRowsLanes.h"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace Lumo {
namespace SpanRows {

const Kernels* Avx512() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    if (!supported) {
        return nullptr;
    }
    static const Kernels kernels =
        MakeLanes("avx512", std::make_integer_sequence<int, kTriangleRowCount>{});
    return &kernels;
}

}  // namespace SpanRows
}  // namespace Lumo

#else

namespace Lumo {
namespace SpanRows {

const Kernels* Avx512() {
    return nullptr;
}

}  // namespace SpanRows
}  // namespace Lumo

#endif
