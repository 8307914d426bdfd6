#pragma once

#include <cstddef>

#include "platform/window/WindowMessages.h"

namespace Lumo {

// Keeps input the player gave before a new screen reached the display away
// from that screen. Once begun, presses, wheel turns, key presses and
// characters are held back until the first pump after a frame has been
// presented; what that pump finds queued arrived before the player could
// have looked at the frame, so it is held back as well. Pointer moves and
// releases pass: they keep the pointer and the held buttons right, and a
// release only reaches a widget that took its press. A key release passes
// only for a key the widgets saw go down.
class InputHold {
public:
    // What becomes of a message taken from the queue.
    enum class Verdict {
        kPass,
        // A press: only its move reaches the widgets.
        kMoveOnly,
        kDrop,
    };

    // Starts the hold, or starts it again; presents is the count of frames
    // presented so far.
    void Begin(int presents);
    // At each pump, with the count of frames presented and the messages
    // queued after it: the first pump after a present ends the hold once
    // those queued messages have been taken.
    void OnPump(int presents, size_t queued);
    // Judges the message just taken from the queue; keyKnownDown tells
    // whether the widgets hold its key as pressed (key releases only).
    Verdict Take(const Platform::WindowMessage& message, bool keyKnownDown);

    bool IsOn() const { return mWaitingForPresent || mQueuedBeforeShown > 0; }

private:
    static Verdict Judge(const Platform::WindowMessage& message, bool keyKnownDown);

    bool mWaitingForPresent = false;
    int mPresentsAtBegin = 0;
    // Messages still queued from before the player saw the frame.
    size_t mQueuedBeforeShown = 0;
};

}  // namespace Lumo
