/*
 * Implements the hold in three phases. Begin marks the screen hidden. Reveal switches to waiting
 * for a frame and records the frame count. The first OnPump that sees a different count records
 * how many messages are still queued. Take counts those down one per message while judging each,
 * and the hold stays on until all three phases have cleared.
 */
#include "app/InputHold.h"

#include <cstdint>

#include "app/PointerButtons.h"
#include "platform/window/VirtualKeys.h"

namespace Lumo {

namespace Msg = Platform::Msg;

void InputHold::Begin() {
    mHidden = true;
    mWaitingForFrame = false;
    mQueuedBeforeShown = 0;
}

void InputHold::Reveal(int frames) {
    if (!mHidden) {
        return;
    }
    mHidden = false;
    mWaitingForFrame = true;
    mFramesAtBegin = frames;
}

void InputHold::OnPump(int frames, size_t queued) {
    if (!mWaitingForFrame || frames == mFramesAtBegin) {
        return;
    }
    mWaitingForFrame = false;
    mQueuedBeforeShown = queued;
}

InputHold::Verdict InputHold::Take(const Platform::WindowMessage& message, bool keyKnownDown) {
    if (!IsOn()) {
        return Verdict::kPass;
    }
    if (!mHidden && !mWaitingForFrame) {
        // Only messages taken after that count was recorded count down: with 3 queued, the hold
        // lasts three more Takes, and IsOn turns false before the count could go below zero.
        --mQueuedBeforeShown;
    }
    return Judge(message, keyKnownDown);
}

InputHold::Verdict InputHold::Judge(const Platform::WindowMessage& message, bool keyKnownDown) {
    const uint32_t kind = message.message;
    if (IsButtonPress(kind)) {
        return Verdict::kMoveOnly;
    }
    switch (kind) {
        case Msg::MouseWheel:
        case Msg::KeyDown:
        case Msg::Char:
            return Verdict::kDrop;
        case Msg::SysKeyDown:
            // Alt+Enter switches the screen mode; it asks nothing of a screen.
            return message.wparam == Platform::VirtualKey::Return ? Verdict::kPass : Verdict::kDrop;
        case Msg::KeyUp:
        case Msg::SysKeyUp:
            return keyKnownDown ? Verdict::kPass : Verdict::kDrop;
        default:
            return Verdict::kPass;
    }
}

}  // namespace Lumo
