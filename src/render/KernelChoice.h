#pragma once

#include <atomic>

namespace Lumo {

// The family of row loops a drawing path uses: the best one the processor can
// run, chosen once at first use (AVX2, else SSE2, else the scalar reference),
// and swapped by tests to compare the families pixel for pixel.
template <typename Kernels, const Kernels* (*Avx2)(), const Kernels* (*Sse2)(),
          const Kernels& (*Scalar)()>
class KernelChoice {
public:
    static const Kernels& Active() { return *Slot().load(std::memory_order_relaxed); }
    // Answers the family that was active before.
    static const Kernels& SetActive(const Kernels& kernels) {
        return *Slot().exchange(&kernels, std::memory_order_relaxed);
    }

private:
    static const Kernels* Best() {
        if (const Kernels* avx2 = Avx2()) {
            return avx2;
        }
        if (const Kernels* sse2 = Sse2()) {
            return sse2;
        }
        return &Scalar();
    }
    static std::atomic<const Kernels*>& Slot() {
        static std::atomic<const Kernels*> active{Best()};
        return active;
    }
};

}  // namespace Lumo
