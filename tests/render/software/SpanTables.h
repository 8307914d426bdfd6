#pragma once

// Every table of the transformed drawing's row loops this processor runs: the
// scalar reference first, then each vector table it supports.
#include <vector>

#include "render/software/SpanRows.h"

namespace LumoTest {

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

}  // namespace LumoTest
