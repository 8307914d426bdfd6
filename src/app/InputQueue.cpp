/*
 * Appends window messages, merging the ones that would only repeat, and hands them back oldest
 * first.
 */
#include "app/InputQueue.h"

#include <algorithm>

namespace Lumo {

namespace {

bool IsDisplayNotice(uint32_t message) {
    return message == Platform::Msg::SysColorChange || message == Platform::Msg::DisplayChange;
}

}  // namespace

InputQueue::AppendResult InputQueue::Append(const Platform::WindowMessage& message) {
    if (!mMessages.empty()) {
        const uint32_t last = mMessages.back().message;
        if (last == Platform::Msg::Close) {
            return AppendResult::Dropped;
        }
        if (message.message == Platform::Msg::Timer && last == Platform::Msg::Timer) {
            return AppendResult::CoalescedTimer;
        }
    }
    // The whole queue is searched, not only its tail. Either kind of notice blocks the other, so a
    // queued colour change also drops a later display change.
    if (IsDisplayNotice(message.message) &&
        std::any_of(mMessages.begin(), mMessages.end(), [](const Platform::WindowMessage& queued) {
            return IsDisplayNotice(queued.message);
        })) {
        return AppendResult::Dropped;
    }
    mMessages.push_back(message);
    return AppendResult::Appended;
}

bool InputQueue::TakeOldest(Platform::WindowMessage& message) {
    if (mMessages.empty()) {
        return false;
    }
    message = mMessages.front();
    mMessages.pop_front();
    return true;
}

}  // namespace Lumo
