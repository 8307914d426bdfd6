#pragma once

#include <cstdint>
#include <optional>

#include "platform/window/WindowMessages.h"

namespace Lumo {

// In screen-saver mode the user's first real input ends the run: a key, a
// button, losing the activation, or the pointer moving to a fourth new
// position (the first three are swallowed, so a nudge of the desk does not
// end it). The run ends by posting a close to the main window; from then on
// nothing is filtered. This system has no screen-saver password, so no check
// stands between the input and the end.
class ScreenSaverInputFilter {
public:
    // Whether the message was swallowed (its result is 0). Messages for other
    // windows than `mainWindow` are never swallowed and never end the run.
    bool Filter(const Platform::WindowMessage& message, Platform::WindowHandle mainWindow);

    // Where the pointer stood when the window appeared, if known.
    void RememberPointer(int64_t packedPosition) { mPointer = packedPosition; }
    bool HasEnded() const { return mEnded; }

private:
    void End(Platform::WindowHandle mainWindow);

    bool mEnded = false;
    std::optional<int64_t> mPointer;
    int mMoveCount = 0;
};

}  // namespace Lumo
