#pragma once

#include <atomic>
#include <cstdint>

namespace Lumo {

// A position one thread writes and another reads: both coordinates travel in
// one atomic word, so a reader never sees the x of one position with the y of
// another.
class AtomicPoint {
public:
    void Store(int x, int y) {
        mPacked.store((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) |
                      static_cast<uint32_t>(y));
    }
    void Load(int& x, int& y) const {
        const uint64_t packed = mPacked.load();
        x = static_cast<int32_t>(static_cast<uint32_t>(packed >> 32));
        y = static_cast<int32_t>(static_cast<uint32_t>(packed));
    }

private:
    std::atomic<uint64_t> mPacked{0};
};

}  // namespace Lumo
