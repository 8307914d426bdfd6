/*
 * Turns every second single click into a double click when it comes within 300 ms of the click
 * before it.
 */
#include "game/play/ClickPairing.h"

namespace Lumo {

int ClickPairing::Pair(int clickCode) {
    if (clickCode == kDoubleClick) {
        return clickCode;
    }
    const uint32_t now = mClock();
    if (!mStarted) {
        mStarted = true;
        mLastClickMs = now;
    }
    ++mCount;
    // A slow second click still closes the pair, so the click after it starts a new pair.
    if (mCount == 2) {
        mCount = 0;
        if (now - mLastClickMs < kPairingMs) {
            clickCode = kDoubleClick;
        }
    }
    mLastClickMs = now;
    return clickCode;
}

}  // namespace Lumo
