/*
 * Compares each polled pointer position with the last cursor position, taken from the display
 * after frames are drawn, and passes moves to the device.
 */
#include "app/CursorTracker.h"

#include "render/DDInterface.h"

namespace Lumo {

bool CursorTracker::Poll(DDInterface& display, bool framesDrawn, int x, int y) {
    if (framesDrawn) {
        mLastX = display.mCursorDrawnX;
        mLastY = display.mCursorDrawnY;
    }
    if (x == mLastX && y == mLastY) {
        return false;
    }
    mLastX = x;
    mLastY = y;
    return !display.MoveSoftCursor(x, y);
}

}  // namespace Lumo
