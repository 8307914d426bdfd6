#include "platform/random/RunSeed.h"

#include <chrono>
#include <random>

namespace Lumo::Platform {

namespace {

// Spreads every input bit over the whole word (the finaliser of a 64-bit hash).
uint64_t Mix(uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    value ^= value >> 33;
    return value;
}

uint32_t EntropyWord() {
    // Some systems have no entropy device; the calendar time alone then
    // still changes the seed between runs.
    try {
        std::random_device device;
        return device();
    } catch (...) {
        return 0;
    }
}

}  // namespace

uint32_t MakeRunSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t nanoseconds =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const uint64_t mixed = Mix(nanoseconds ^ (static_cast<uint64_t>(EntropyWord()) << 32));
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

}  // namespace Lumo::Platform
