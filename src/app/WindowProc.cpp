// The window procedure of the application's windows and the input queue it
// fills. Input never reaches the widgets from here directly: it is queued and
// handed out by the pump step, all of it before the next update.
#include "app/AppClock.h"
#include "app/LumoAppBase.h"
#include "app/PointerButtons.h"
#include "platform/window/EventQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "render/DDInterface.h"
#include "widgets/InputTarget.h"

namespace Lumo {

namespace Msg = Platform::Msg;
using Platform::WindowMessage;

namespace {

// The four messages that carry a key code; Char is not among them, so typed characters never
// change the Control and Alt flags.
bool IsKeyMessage(uint32_t message) {
    return message == Msg::KeyDown || message == Msg::KeyUp || message == Msg::SysKeyDown ||
           message == Msg::SysKeyUp;
}

// The messages that take the queue path of WindowProc; ActivateApp also takes that path, through
// its own case there.
bool IsQueuedMessage(uint32_t message) {
    switch (message) {
        case Msg::Move:
        case Msg::Size:
        case Msg::Close:
        case Msg::SysColorChange:
        case Msg::DisplayChange:
        case Msg::KeyDown:
        case Msg::KeyUp:
        case Msg::Char:
        case Msg::SysKeyDown:
        case Msg::SysKeyUp:
        case Msg::Timer:
        case Msg::MouseWheel:
            return true;
        default:
            // Pointer moves and the button messages up to the middle button's
            // release; the middle double click is not queued.
            return message >= Msg::MouseMove && message <= Msg::MButtonUp;
    }
}

// The held-button bit (1 left, 2 right, 4 middle) of a click code.
int ButtonBit(int clickCode) {
    // Codes 1 and 2 give the left bit, -1 and -2 the right bit, and any other code gives the
    // middle bit.
    switch (clickCode) {
        case 1:
        case 2:
            return 1;
        case -1:
        case -2:
            return 2;
        default:
            return 4;
    }
}

}  // namespace

// Runs as each system message arrives. A few kinds are answered here at once (paint, end of
// session, cursor, system characters, instance notices). Queued kinds first update the Control and
// Alt flags, let a replay act on typed keys, and then go into mInputQueue, from which
// ProcessQueuedInput hands them out later. The result is the message's answer: 0 when handled
// here, otherwise what default processing returns.
int64_t LumoAppBase::WindowProc(const WindowMessage& message) {
    // Every window of the application shares this procedure, so each message is checked against
    // the main window's handle.
    const bool toMainWindow = mMainWindow != nullptr && message.window == mMainWindow->Handle();
    // In screen saver mode the filter sees each message first; a message it takes gets 0, and
    // nothing below runs.
    if (mScreenSaverMode &&
        mScreenSaverFilter.Filter(message, mMainWindow != nullptr ? mMainWindow->Handle() : 0)) {
        return 0;
    }
    switch (message.message) {
        case Msg::Paint:
            // Before start-up has finished, or after a crash, painting is left entirely to default
            // processing.
            if (!mStartedUp || mCrashed) {
                return Platform::DefaultWindowProc(message);
            }
            // While not running, the paint is answered with 0 and nothing is drawn.
            if (mRunning) {
                if (mDDInterface == nullptr && mMainWindow != nullptr) {
                    // No display device yet: the window's own plain picture.
                    mMainWindow->Present(nullptr, 0);
                } else {
                    PresentScreen(nullptr);
                }
            }
            return 0;
        case Msg::EndSession:
            // A logout or a termination signal: the run ends now, and the
            // questions its end asks must not wait for an answer. A replay
            // ends as when its window is closed: what still runs on the way
            // out reads no more of the demo's records, which are not its own.
            mEndedUnattended = true;
            mClosedByWindow = true;
            Quit();
            return Platform::DefaultWindowProc(message);
        case Msg::SetCursor:
            if (!mCrashed) {
                ApplyCursor();
            }
            // Always answers 1, even after a crash, so default processing never sets the cursor.
            return 1;
        case Msg::SysChar:
            // Alt+Enter and Alt+R come through here as '\r' and 'r' or 'R'; answering 0 keeps them
            // away from default processing.
            return IsSwallowedSysChar(static_cast<int>(message.wparam))
                       ? 0
                       : Platform::DefaultWindowProc(message);
        case Msg::InstanceNotify:
            // Only the main window acts on an instance notice; other windows leave it to default
            // processing.
            if (!toMainWindow) {
                return Platform::DefaultWindowProc(message);
            }
            OnInstanceNotify(message.wparam, message.lparam);
            return 0;
        case Msg::ActivateApp:
            // mActive changes as soon as the message arrives; the message still goes on to the
            // queue, where ProcessQueuedInput refreshes the focus state. During a replay mActive
            // is left alone.
            if (!mPlayingDemo && toMainWindow) {
                mActive = message.wparam != 0;
            }
            break;
        default:
            // Anything outside the queued kinds never reaches the queue.
            if (!IsQueuedMessage(message.message)) {
                return Platform::DefaultWindowProc(message);
            }
            break;
    }

    // The queue path. While a system box is up its own loop owns the input.
    if (mSystemDialogShowing) {
        return Platform::DefaultWindowProc(message);
    }
    if (IsKeyMessage(message.message)) {
        // Control and Alt track both the plain and the system key messages, so the flags passed to
        // PreviewKeyDown follow the keys as they are pressed, ahead of the queue.
        const bool down = message.message == Msg::KeyDown || message.message == Msg::SysKeyDown;
        const int key = static_cast<int>(message.wparam);
        if (key == Platform::VirtualKey::Control) {
            mControlDown = down;
        } else if (key == Platform::VirtualKey::Menu) {
            mAltDown = down;
        }
        // A key that PreviewKeyDown takes is answered here and never queued, so neither
        // ProcessQueuedInput nor the widgets see it.
        if (down && PreviewKeyDown(key, mControlDown, mAltDown)) {
            return 0;
        }
    }
    // Typed keys steer a replay; the queued copies are discarded later.
    if (mPlayingDemo && message.message == Msg::Char) {
        HandlePlaybackKey(static_cast<int>(message.wparam));
    } else if (mPlayingDemo && message.message == Msg::KeyDown) {
        HandleDebugKey(static_cast<int>(message.wparam));
    }
    if (message.message == Msg::Close && OnCloseRequested()) {
        // The application answers the close itself (a question, or nothing
        // while it loads); it quits through its own answer, not the queue.
        return 0;
    }
    // A timer folded into one already queued goes straight to default processing, and nothing
    // below runs for it.
    if (mInputQueue.Append(message) == InputQueue::AppendResult::CoalescedTimer) {
        return Platform::DefaultWindowProc(message);
    }
    switch (message.message) {
        case Msg::Size:
            // The minimised state as seen when the message arrives, separate from mMinimized,
            // which changes only when ProcessQueuedInput takes the message.
            mWindowProcMinimized = message.wparam == Platform::SizeKind::Minimized;
            return Platform::DefaultWindowProc(message);
        case Msg::SysKeyDown:
            // Only Alt+F4 goes on to the system, which closes the window.
            return message.wparam == Platform::VirtualKey::F4 ? Platform::DefaultWindowProc(message)
                                                              : 0;
        // The close is queued, and answering 0 keeps default processing from closing the window;
        // ProcessQueuedInput quits when it takes the message.
        case Msg::Close:
            return 0;
        default:
            return Platform::DefaultWindowProc(message);
    }
}

// Hands out one queued message per call and returns true while more remain, so the caller can loop
// until the queue is empty.
bool LumoAppBase::ProcessQueuedInput() {
    WindowMessage message;
    if (!mInputQueue.TakeOldest(message)) {
        return false;
    }
    // The target is read once, so every branch below sends to the same one.
    InputTarget* target = mInputTarget;
    // A held-back message is used up without being handed out; the result still reports whether
    // others are waiting.
    if (!HoldBackForNewScreen(message)) {
        return !mInputQueue.Empty();
    }
    const bool fromMainWindow = mMainWindow != nullptr && message.window == mMainWindow->Handle();
    const uint32_t kind = message.message;
    // Only messages let through by the hold are recorded, and each is recorded before it is handed
    // out.
    RecordQueuedInput(message, fromMainWindow);
    // Keys, typed characters, pointer moves and button messages end the idle pause; wheel, timer
    // and window messages do not.
    if (kind == Msg::KeyDown || kind == Msg::SysKeyDown || kind == Msg::KeyUp ||
        kind == Msg::SysKeyUp || kind == Msg::Char ||
        (kind >= Msg::MouseMove && kind <= Msg::MButtonUp)) {
        EndIdlePauseForInput();
    }

    if (mPlayingDemo) {
        // The real pointer never steers a replay; its moves only change the
        // shape it shows over the window.
        if (kind == Msg::MouseMove && fromMainWindow && !mCrashed) {
            ApplyCursor();
        }
    } else {
        // mActive was already set in WindowProc. When a URL is pending and the application has
        // just lost activation, the URL counts as opened.
        if (kind == Msg::ActivateApp) {
            if (fromMainWindow && !mCrashed && !mShutdown) {
                RefreshFocusState();
                // Coming back to an active full-screen application redraws the whole widget tree.
                if (mActive && !mIsWindowed && target) {
                    target->InvalidateTree();
                }
                if (mUrlPending && !mActive) {
                    OnUrlOpened(mPendingUrl);
                }
            }
        } else if (kind == Msg::Move) {
            // The position is stored only for a normal framed window, so a full-screen or
            // minimised place never becomes the preferred one.
            if (fromMainWindow && mIsWindowed && !mMainWindow->IsFullScreen() &&
                !mMainWindow->IsMinimized()) {
                // The client area's place, which the next framed window takes.
                mMainWindow->GetClientPosition(mPreferredX, mPreferredY);
            }
        } else if (kind == Msg::Size) {
            const bool minimized = message.wparam == Platform::SizeKind::Minimized;
            // Sound is muted or unmuted only when the minimised state actually changes; restoring
            // also redraws the tree.
            if (fromMainWindow && !mShutdown && minimized != mMinimized) {
                mMinimized = minimized;
                if (minimized) {
                    if (mMuteOnLostFocus) {
                        Mute(true);
                    }
                } else {
                    if (mMuteOnLostFocus) {
                        Unmute(true);
                    }
                    if (target) {
                        target->InvalidateTree();
                    }
                }
            }
            RefreshFocusState();
            // Maximising a framed window switches to full screen.
            if (message.wparam == Platform::SizeKind::Maximized) {
                // Maximising the window switches to full screen.
                ChangeWindowedMode(false);
            }
        } else if (kind == Msg::SysColorChange || kind == Msg::DisplayChange) {
            if (target) {
                target->NotifyDisplayChangedTree();
                target->InvalidateTree();
            }
        } else if (kind == Msg::KeyDown || kind == Msg::SysKeyDown) {
            // Input time is the last timer tick, not a fresh clock reading, so it is only as exact
            // as the timer.
            mLastInputTime = mLastTimerTick;
            const int key = static_cast<int>(message.wparam);
            // Skipped once a framed window was refused or full screen failed; after the switch the
            // key table and modifier flags are cleared so keys held during it are not left down.
            if (kind == Msg::SysKeyDown && key == Platform::VirtualKey::Return &&
                !mWindowedRefused && !mFullScreenFailed) {
                // Alt+Enter: the other screen mode; the key goes no further.
                ChangeWindowedMode(!mIsWindowed);
                ClearKeyStates();
            } else {
                // Ctrl+Alt+D toggles the debug keys, judged from the target's key table; once they
                // are on, the same D press is offered to HandleDebugKey as well.
                if (key == 'D' && target && target->IsKeyDown(Platform::VirtualKey::Control) &&
                    target->IsKeyDown(Platform::VirtualKey::Menu)) {
                    mDebugKeysEnabled = !mDebugKeysEnabled;
                }
                // With the debug keys on, HandleDebugKey sees each key first; only keys it does
                // not take reach the target.
                if (!(mDebugKeysEnabled && HandleDebugKey(key)) && target) {
                    target->KeyDown(key);
                }
            }
        } else if (kind == Msg::KeyUp || kind == Msg::SysKeyUp) {
            mLastInputTime = mLastTimerTick;
            if (target) {
                target->KeyUp(static_cast<int>(message.wparam));
            }
        } else if (kind == Msg::Char) {
            mLastInputTime = mLastTimerTick;
            if (target) {
                target->CharInput(static_cast<uint16_t>(message.wparam));
            }
        } else if (kind == Msg::Timer) {
            if (mRunning && !mCrashed) {
                const uint32_t now = GetClock().GetTickCount();
                // Unsigned tick arithmetic stays correct when the tick count wraps. A gap of more
                // than 500 ms since the last tick counts as a resume, and mTimerResumeTime
                // restarts from it.
                if (now - mLastTimerTick > 500) {
                    mTimerResumeTime = now;
                }
                mLastTimerTick = now;
                // A pending URL is judged only more than 5 s after the last resume. Example:
                // opened at 0 with the application still active, it fails at the first tick after
                // 12000; if activation is lost, it counts as opened at the first tick after 8000.
                if (mUrlPending && now - mTimerResumeTime > 5000) {
                    if (now - mUrlOpenTime > 8000 && !mActive) {
                        OnUrlOpened(mPendingUrl);
                    } else if (now - mUrlOpenTime > 12000 && mActive) {
                        OnUrlOpenFailed(mPendingUrl);
                    }
                }
                // Leaving the window is found by polling on the timer, so a crossing is recorded
                // and the pointer shape updated at most once per tick.
                const bool inside = fromMainWindow && mMainWindow->IsPointerInside();
                if (inside != mPointerInside) {
                    RecordPointerCrossing(inside);
                    if (!inside && target) {
                        target->MouseExit();
                    }
                    mPointerInside = inside;
                    ApplyCursor();
                }
            }
        } else if (kind >= Msg::MouseMove && kind <= Msg::MButtonUp) {
            if (!mCrashed) {
                // Signed halves, so a captured pointer to the left of or above the client area
                // gives negative coordinates.
                int x = Platform::LowWordSigned(message.lparam);
                int y = Platform::HighWordSigned(message.lparam);
                if (mDDInterface != nullptr) {
                    // The software cursor follows the pointer the widgets are
                    // told about, so the next frame draws it there; the cursor
                    // thread carries the moves between frames.
                    mDDInterface->mCursorX = x;
                    mDDInterface->mCursorY = y;
                }
                // The software cursor gets the position before MapInputPoint; mLastPointerX/Y and
                // the widgets get the mapped position.
                if (target) {
                    target->MapInputPoint(x, y);
                }
                mLastInputTime = mLastTimerTick;
                mLastPointerX = x;
                mLastPointerY = y;
                if (target) {
                    target->MouseMove(x, y);
                }
                if (!mPointerInside) {
                    mPointerInside = true;
                    ApplyCursor();
                }
                // Code 0 is a plain move. A press captures the pointer, so its release arrives
                // even outside the window.
                const int code = ClickCodeOf(kind);
                if (code != 0 && !IsButtonRelease(kind)) {
                    if (fromMainWindow) {
                        mMainWindow->SetMouseCapture(true);
                    }
                    if (target) {
                        target->MouseDown(x, y, code);
                    }
                } else if (code != 0) {
                    // Capture is freed only when no button other than this one is still held.
                    // Example: left and right held (3), left released: 3 & ~1 = 2, so capture
                    // stays.
                    const int held = target ? target->HeldButtons() : 0;
                    if ((held & ~ButtonBit(code)) == 0 && fromMainWindow) {
                        mMainWindow->SetMouseCapture(false);
                    }
                    if (target) {
                        target->MouseUp(x, y, code);
                    }
                }
            }
        } else if (kind == Msg::MouseWheel) {
            // The wheel's delta is in the high half of wparam; a delta of two notches downward
            // gives -2, and the int8_t cast then keeps it small.
            const int notches = Platform::HighWordSigned(static_cast<int64_t>(message.wparam)) /
                                Platform::kWheelDelta;
            if (target) {
                target->MouseWheel(static_cast<int8_t>(notches));
            }
        }
    }

    // A close quits after dispatch, including during a replay.
    if (kind == Msg::Close) {
        mClosedByWindow = true;
        Quit();
    }
    return !mInputQueue.Empty();
}

// The hold judges every message, replay or not, so its state moves forward either way; kMoveOnly
// keeps only the position by rewriting the message as a pointer move. For a key release, the hold
// is told whether the target still has that key down.
bool LumoAppBase::HoldBackForNewScreen(WindowMessage& message) {
    const bool keyRelease = message.message == Msg::KeyUp || message.message == Msg::SysKeyUp;
    const bool keyKnownDown = keyRelease && mInputTarget != nullptr &&
                              mInputTarget->IsKeyDown(static_cast<int>(message.wparam));
    const InputHold::Verdict verdict = mInputHold.Take(message, keyKnownDown);
    // A replay hands back only the input its recording let through.
    if (mPlayingDemo) {
        return true;
    }
    if (verdict == InputHold::Verdict::kMoveOnly) {
        message.message = Msg::MouseMove;
    }
    return verdict != InputHold::Verdict::kDrop;
}

void LumoAppBase::HoldInputUntilRevealed() {
    mInputHold.Begin();
}

void LumoAppBase::RevealHeldScreen() {
    // The reveal is passed mFramesDue.
    mInputHold.Reveal(mFramesDue);
}

// Focus means active and not minimised. Nothing is done unless it changed since the last call, so
// repeated calls never mute, unmute or notify twice; losing focus also frees pointer capture in
// both the window and the widgets.
void LumoAppBase::RefreshFocusState() {
    const bool focus = mActive && !mMinimized;
    if (focus == mLastFocusState) {
        return;
    }
    mLastFocusState = focus;
    InputTarget* target = mInputTarget;
    if (focus) {
        if (mMuteOnLostFocus) {
            Unmute(true);
        }
        if (target) {
            target->GotFocus();
        }
        OnActivated();
    } else {
        if (mMuteOnLostFocus) {
            Mute(true);
        }
        if (target) {
            target->LostFocus();
        }
        OnDeactivated();
        if (mMainWindow) {
            mMainWindow->SetMouseCapture(false);
        }
        if (target) {
            target->ReleaseCapture();
        }
    }
}

// Both the target's key table and the flags kept in WindowProc are cleared, so PreviewKeyDown sees
// no stale Control or Alt.
void LumoAppBase::ClearKeyStates() {
    if (mInputTarget) {
        mInputTarget->ClearKeyDownTable();
    }
    mControlDown = false;
    mAltDown = false;
}

void LumoAppBase::ClearQueuedInput() {
    mInputQueue.Clear();
}

bool LumoAppBase::IsSwallowedSysChar(int character) {
    // Only ASCII capitals are folded, so 'R' and 'r' match, along with '\r'.
    const int lower = (character >= 'A' && character <= 'Z') ? character - 'A' + 'a' : character;
    return lower == '\r' || lower == 'r';
}

void LumoAppBase::OnInstanceNotify(uint64_t wparam, int64_t lparam) {
    (void)lparam;
    // Only a notice with wparam 0 acts; a minimised window is restored before it is brought to the
    // front.
    if (wparam != 0 || mMainWindow == nullptr) {
        return;
    }
    if (mMainWindow->IsMinimized()) {
        mMainWindow->Restore();
    }
    mMainWindow->BringToFront();
}

}  // namespace Lumo
