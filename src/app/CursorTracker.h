#pragma once

namespace Lumo {

class DDInterface;

// What the cursor thread does with each pointer position it polls: when the
// pointer stands elsewhere than the software cursor was last drawn, the new
// position goes to the display device. The device draws only on the thread
// that set it up, so a move reported from the cursor thread is shown by a
// present, which the thread then asks the main thread for.
class CursorTracker {
public:
    // framesDrawn: at least one frame has been presented, so the device's
    // drawn position is where the cursor shows. Answers true when a present
    // must carry the move.
    bool Poll(DDInterface& display, bool framesDrawn, int x, int y);

private:
    // Where the cursor was last put; (0, 0) until a frame shows it.
    int mLastX = 0;
    int mLastY = 0;
};

}  // namespace Lumo
