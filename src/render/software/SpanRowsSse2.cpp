// The transformed drawing's row loops four pixels at a time with SSE2, which
// every x86-64 processor has (see SpanRowsLanes.h).

#include "render/software/SpanRows.h"

#if defined(__x86_64__) && !defined(LUMO_SPAN_ROWS_SCALAR_ONLY)

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "render/software/SmoothedTexels.h"

#define LUMO_SPAN_LANES 4
#include "render/software/SpanRowsLanes.h"

namespace Lumo {
namespace SpanRows {

const Kernels* Sse2() {
    static const Kernels kernels =
        MakeLanes("sse2", std::make_integer_sequence<int, kTriangleRowCount>{});
    return &kernels;
}

}  // namespace SpanRows
}  // namespace Lumo

#else

namespace Lumo {
namespace SpanRows {

const Kernels* Sse2() {
    return nullptr;
}

}  // namespace SpanRows
}  // namespace Lumo

#endif
