#pragma once

#include <cstddef>

#include "platform/window/WindowMessages.h"

namespace Lumo {

// Keeps input the player gave before a new screen could be seen away from
// that screen. Once begun, presses, wheel turns, key presses and characters
// are held back until the screen has been revealed (a screen fading in from
// black shows at half brightness) and then until the first pump after the
// frame loop has drawn a frame; what that pump finds queued arrived before
// the player could have looked at the frame, so it is held back as well. The
// frames counted are those the loop found due, drawn or not, so what the game
// does never depends on how many of them an application draws. Pointer moves
// and releases pass: they keep the pointer, hovering and the held buttons
// right, and a release only reaches a widget that took its press. A key
// release passes only for a key the widgets saw go down.
class InputHold {
public:
    // What becomes of a message taken from the queue.
    enum class Verdict {
        kPass,
        // A press: only its move reaches the widgets.
        kMoveOnly,
        kDrop,
    };

    // Starts the hold, or starts it again: a new screen is up that the
    // player cannot see yet.
    void Begin();
    // The screen can be seen from the next frame on; frames is the count of
    // frames the loop has found due so far. Nothing while no hold waits for
    // it.
    void Reveal(int frames);
    // At each pump, with the count of frames and the messages queued after
    // it: once revealed, the first pump after a new frame ends the hold once
    // those queued messages have been taken.
    void OnPump(int frames, size_t queued);
    // Judges the message just taken from the queue; keyKnownDown tells
    // whether the widgets hold its key as pressed (key releases only).
    Verdict Take(const Platform::WindowMessage& message, bool keyKnownDown);

    bool IsOn() const { return mHidden || mWaitingForFrame || mQueuedBeforeShown > 0; }
    // Whether the hold waits for its screen to be revealed.
    bool IsHidden() const { return mHidden; }
    // Whether the screen has been revealed and the hold waits for the first
    // frame after that.
    bool IsWaitingForFrame() const { return mWaitingForFrame; }

private:
    static Verdict Judge(const Platform::WindowMessage& message, bool keyKnownDown);

    bool mHidden = false;
    bool mWaitingForFrame = false;
    int mFramesAtBegin = 0;
    // Messages still queued from before the player saw the frame.
    size_t mQueuedBeforeShown = 0;
};

}  // namespace Lumo
