// Picks the transformed drawing's row loops for this processor once, at first use.

#include "render/software/SpanRows.h"

#include <atomic>

namespace Lumo {
namespace SpanRows {

namespace {

const Kernels& Best() {
    if (const Kernels* avx2 = Avx2()) {
        return *avx2;
    }
    if (const Kernels* sse2 = Sse2()) {
        return *sse2;
    }
    return Scalar();
}

std::atomic<const Kernels*>& ActiveSlot() {
    static std::atomic<const Kernels*> active{&Best()};
    return active;
}

}  // namespace

const Kernels& Active() {
    return *ActiveSlot().load(std::memory_order_relaxed);
}

const Kernels& SetActive(const Kernels& kernels) {
    return *ActiveSlot().exchange(&kernels, std::memory_order_relaxed);
}

}  // namespace SpanRows
}  // namespace Lumo
