// The blit row loops in use: the best family for this processor, chosen once.

#include "render/blit/BlitRows.h"

#include "render/KernelChoice.h"

namespace Lumo {
namespace BlitRows {

namespace {

using Choice = KernelChoice<Kernels, Scalar, Avx512, Avx2, Sse2>;

}  // namespace

const Kernels& Active() {
    return Choice::Active();
}

const Kernels& SetActive(const Kernels& kernels) {
    return Choice::SetActive(kernels);
}

}  // namespace BlitRows
}  // namespace Lumo
