#pragma once

#include <exception>

namespace Lumo {

// Runs one sound or music load and answers false when anything in it throws.
// A damaged file may make a decoder run out of memory or trip over a size it
// announced; that is a failed load of that file, never the end of the
// program (the loading thread has nobody above it to catch it).
template <typename Load>
bool LoadWithoutThrowing(Load&& load) noexcept {
    try {
        return load();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace Lumo
