#pragma once

#include <cstdint>

#include "platform/window/WindowMessages.h"

// The process's window-message queue: messages posted by the program first,
// then the system's pending events translated into window messages, then due
// window timers when nothing else is waiting.
namespace Lumo::Platform {

// Takes the next message for any window; false when nothing is waiting.
bool PeekWindowMessage(WindowMessage& message);

// Queues a message behind the other posted ones.
void PostWindowMessage(const WindowMessage& message);

// What the system does with a message the program leaves to it: Alt+F4 and the
// close command ask the window to close; everything else is ignored. Answers
// the message's result.
int64_t DefaultWindowProc(const WindowMessage& message);

}  // namespace Lumo::Platform
