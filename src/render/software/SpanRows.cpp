// The transformed drawing's row loops in use: the best family for this processor, chosen once.

#include "render/software/SpanRows.h"

#include "render/KernelChoice.h"

namespace Lumo {
namespace SpanRows {

namespace {

using Choice = KernelChoice<Kernels, Scalar, Avx512, Avx2, Sse2>;

}  // namespace

const Kernels& Active() {
    return Choice::Active();
}

const Kernels& SetActive(const Kernels& kernels) {
    return Choice::SetActive(kernels);
}

}  // namespace SpanRows
}  // namespace Lumo
