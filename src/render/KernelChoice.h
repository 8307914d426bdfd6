#pragma once

#include <atomic>

namespace Lumo {

// The family of row loops a drawing path uses: the best one the processor can
// run, chosen once at first use (the first of `Fast` that answers a table, in
// the order given, else the scalar reference), and swapped by tests to compare
// the families pixel for pixel.
template <typename Kernels, const Kernels& (*Scalar)(), const Kernels* (*... Fast)()>
class KernelChoice {
public:
    static const Kernels& Active() { return *Slot().load(std::memory_order_relaxed); }
    // Answers the family that was active before.
    static const Kernels& SetActive(const Kernels& kernels) {
        return *Slot().exchange(&kernels, std::memory_order_relaxed);
    }

private:
    static const Kernels& Best() {
        const Kernels* best = nullptr;
        // Left to right, the first supported family wins.
        ((best = best != nullptr ? best : Fast()), ...);
        return best != nullptr ? *best : Scalar();
    }
    static std::atomic<const Kernels*>& Slot() {
        static std::atomic<const Kernels*> active{&Best()};
        return active;
    }
};

}  // namespace Lumo
