#include "data/PakScrambler.h"

// FENWOLD_PAK_KEY comes from the CMake cache variable of the same name, given
// to this file alone so that changing the key rebuilds one object.
#ifndef FENWOLD_PAK_KEY
#error "FENWOLD_PAK_KEY must be defined by the build (see src/assets/CMakeLists.txt)"
#endif

namespace Lumo {

uint32_t PakArchiveKey() {
    return static_cast<uint32_t>(FENWOLD_PAK_KEY);
}

}  // namespace Lumo
