/*
 * Decides, message by message, whether screen-saver mode swallows a message and when input ends
 * the run. Filter counts distinct pointer positions in mMoveCount; once a message qualifies for
 * the main window it calls End, and End's mEnded flag then makes Filter pass everything through.
 */
#include "app/ScreenSaverInputFilter.h"

#include "platform/window/EventQueue.h"

namespace Lumo {

namespace Msg = Platform::Msg;

namespace {

// Counting from zero, moves one to three are swallowed; the fourth distinct position falls through
// to the ending check.
constexpr int kMovesBeforeEnding = 4;

bool IsSwallowedSystemCommand(uint64_t command) {
    // Only the command kind is compared: the low four bits are masked off, so commands that differ
    // only there count as the same kind.
    const uint64_t kind = command & 0xFFF0;
    return kind == Platform::SysCommand::Close || kind == Platform::SysCommand::NextWindow ||
           kind == Platform::SysCommand::PrevWindow || kind == Platform::SysCommand::ScreenSave;
}

}  // namespace

bool ScreenSaverInputFilter::Filter(const Platform::WindowMessage& message,
                                    Platform::WindowHandle mainWindow) {
    if (mEnded) {
        return false;
    }
    switch (message.message) {
        case Msg::SysCommand:
            return IsSwallowedSystemCommand(message.wparam);
        case Msg::MouseMove:
            // A move to the position already remembered, including one given to RememberPointer,
            // is not counted; with no position remembered the first move counts.
            if (!mPointer || *mPointer != message.lparam) {
                mPointer = message.lparam;
                ++mMoveCount;
            }
            if (mMoveCount < kMovesBeforeEnding) {
                return true;
            }
            break;
        case Msg::Activate:
        case Msg::ActivateApp:
        case Msg::NcActivate:
            // Gaining the activation is let through; only losing it falls through and ends the
            // run.
            if (message.wparam != 0) {
                return false;
            }
            break;
        case Msg::Close:
        case Msg::KeyDown:
        case Msg::SysKeyDown:
        case Msg::LButtonDown:
        case Msg::RButtonDown:
        case Msg::MButtonDown:
            break;
        default:
            return false;
    }
    // Even the message that ends the run is not swallowed: it returns false and is handled as
    // usual.
    if (message.window == mainWindow) {
        End(mainWindow);
    }
    return false;
}

void ScreenSaverInputFilter::End(Platform::WindowHandle mainWindow) {
    // Set before posting, so that when the posted Close comes back through Filter it returns at
    // once instead of posting another.
    mEnded = true;
    Platform::WindowMessage close;
    close.window = mainWindow;
    close.message = Msg::Close;
    Platform::PostWindowMessage(close);
}

}  // namespace Lumo
