#pragma once

#include <cstddef>
#include <deque>

#include "platform/window/WindowMessages.h"

namespace Lumo {

// The application's queue of input and window-state messages: the window
// procedure appends, the frame loop's pump step takes one per pass and stays
// in the pump until the queue is empty, so all input that arrived is handled
// before the next update. Appending coalesces, which bounds the queue:
// nothing after a close, one timer tick at the tail, one display change.
class InputQueue {
public:
    enum class AppendResult {
        Appended,
        // A timer tick behind another: the caller answers it at once.
        CoalescedTimer,
        // Dropped: behind a close, or a second display change.
        Dropped,
    };

    AppendResult Append(const Platform::WindowMessage& message);
    // The oldest message; false when the queue is empty.
    bool TakeOldest(Platform::WindowMessage& message);
    void Clear() { mMessages.clear(); }
    bool Empty() const { return mMessages.empty(); }
    size_t Size() const { return mMessages.size(); }

private:
    std::deque<Platform::WindowMessage> mMessages;
};

}  // namespace Lumo
