#pragma once

#include <cstdint>
#include <functional>

namespace Lumo {

// Makes a double click of two single clicks that come close enough: every
// second single click within 300 ms of the one before counts as a double
// click. Times come from the game clock, so a replayed demo pairs the same
// clicks.
class ClickPairing {
public:
    static constexpr int kSingleClick = 1;
    static constexpr int kDoubleClick = 2;
    static constexpr uint32_t kPairingMs = 300;

    explicit ClickPairing(std::function<uint32_t()> clock) : mClock(std::move(clock)) {}

    // The click code to act on: a real double click passes as it is.
    int Pair(int clickCode);

private:
    std::function<uint32_t()> mClock;
    int mCount = 0;
    bool mStarted = false;
    uint32_t mLastClickMs = 0;
};

}  // namespace Lumo
