#include "app/NativeDialogWindow.h"

#include "app/AppClock.h"
#include "app/DialogUnits.h"
#include "app/PointerButtons.h"
#include "platform/cursor/Cursor.h"
#include "platform/window/EventQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "render/Color.h"
#include "render/Graphics.h"
#include "widgets/Widget.h"

namespace Lumo {

namespace Msg = Platform::Msg;

namespace {

const Color kButtonFace(212, 208, 200);
const Color kDefaultFrame(0, 0, 0);
// The widgets' caret blinks by updates, 100 a second as in the game.
constexpr uint32_t kUpdateMs = 10;
// Updates caught up at most after the loop was held up.
constexpr int kMaxCatchUpUpdates = 10;
// The wait between two looks at an empty message queue.
constexpr uint32_t kIdleSleepMs = 10;

bool IsInputMessage(uint32_t message) {
    return (message >= Msg::KeyDown && message <= Msg::SysChar) ||
           (message >= Msg::MouseMove && message <= Msg::MouseWheel) ||
           message == Msg::NcLButtonDown;
}

}  // namespace

NativeDialogWindow::NativeDialogWindow(AppClock& clock) : mClock(clock) {
    mWidgets.mImage = &mCanvas;
}

NativeDialogWindow::~NativeDialogWindow() {
    // The creator's widgets outlive the tree: none may reach into it later.
    while (!mWidgets.mChildren.empty()) {
        mWidgets.RemoveChild(mWidgets.mChildren.front());
    }
}

bool NativeDialogWindow::OpenBesideOwner(const Platform::Window* owner, const char* title,
                                         int clientWidth, int clientHeight) {
    Platform::WindowSettings settings;
    settings.title = title;
    settings.clientWidth = clientWidth;
    settings.clientHeight = clientHeight;
    if (owner != nullptr) {
        settings.owner = owner->Handle();
        owner->GetClientPosition(settings.x, settings.y);
    }
    settings.x += DialogUnits::Across(DialogUnits::kOffsetFromOwner);
    settings.y += DialogUnits::Down(DialogUnits::kOffsetFromOwner);
    return Open(settings, nullptr);
}

bool NativeDialogWindow::Open(const Platform::WindowSettings& settings, std::string* error) {
    mWindow = Platform::Window::Create(settings, error);
    if (!mWindow) {
        return false;
    }
    mCanvas.SetSize(settings.clientWidth, settings.clientHeight);
    // Pointer positions arrive in client coordinates, which are the widgets'.
    mWidgets.SetInputMapping(0, 0, settings.clientWidth, settings.clientHeight, 0, 0,
                             settings.clientWidth, settings.clientHeight);
    mArrow = Platform::Cursor::System(Platform::SystemCursorKind::Arrow);
    return true;
}

void NativeDialogWindow::SetDefaultButton(Widget* button, int answer) {
    mDefaultButton = button;
    mDefaultAnswer = answer;
}

int NativeDialogWindow::RunModal(const std::function<void()>& onShown) {
    if (!mWindow) {
        return mEscapeAnswer;
    }
    mAnswer = kUnanswered;
    mWindow->Show(true);
    // The owner may show a pointer of its own (or none) over its picture;
    // over the dialog the plain arrow points.
    Platform::SetCursor(mArrow.get());
    Paint(true);
    if (onShown) {
        onShown();
    }
    uint32_t lastUpdate = mClock.GetTimer();
    Platform::WindowMessage message;
    while (mAnswer == kUnanswered) {
        bool handled = false;
        while (mAnswer == kUnanswered && Platform::PeekWindowMessage(message)) {
            Route(message);
            handled = true;
        }
        if (mAnswer != kUnanswered) {
            break;
        }
        const uint32_t now = mClock.GetTimer();
        for (int i = 0; i < kMaxCatchUpUpdates && now - lastUpdate >= kUpdateMs; ++i) {
            mWidgets.UpdateTick();
            lastUpdate += kUpdateMs;
        }
        if (now - lastUpdate >= kUpdateMs) {
            lastUpdate = now;
        }
        Paint(false);
        if (!handled) {
            mClock.Sleep(kIdleSleepMs);
        }
    }
    // What is still waiting for the dialog (the character that follows the
    // answering Enter, say) ends with it; the owner's messages go back to the
    // queue behind those held back.
    const int answer = mAnswer;
    while (Platform::PeekWindowMessage(message)) {
        Route(message);
    }
    mWindow->Hide();
    for (const Platform::WindowMessage& held : mHeldBack) {
        Platform::PostWindowMessage(held);
    }
    mHeldBack.clear();
    return answer;
}

void NativeDialogWindow::Route(const Platform::WindowMessage& message) {
    if (message.window == mWindow->Handle()) {
        if (mAnswer == kUnanswered) {
            HandleOwnMessage(message);
        }
        return;
    }
    // The owner is disabled while the dialog is up: its input goes nowhere,
    // and its timers tick again afterwards.
    if (IsInputMessage(message.message) || message.message == Msg::Timer) {
        return;
    }
    mHeldBack.push_back(message);
}

void NativeDialogWindow::HandleOwnMessage(const Platform::WindowMessage& message) {
    const int key = static_cast<int>(message.wparam);
    switch (message.message) {
        case Msg::KeyDown:
        case Msg::SysKeyDown:
            if (key == Platform::VirtualKey::Return && mDefaultAnswer != kUnanswered) {
                EndModal(mDefaultAnswer);
            } else if (key == Platform::VirtualKey::Escape) {
                EndModal(mEscapeAnswer);
            } else if (message.message == Msg::SysKeyDown) {
                // Alt+F4 closes the dialog as the close box does.
                Platform::DefaultWindowProc(message);
            } else {
                mWidgets.KeyDown(key);
            }
            break;
        case Msg::KeyUp:
        case Msg::SysKeyUp:
            mWidgets.KeyUp(key);
            break;
        case Msg::Char:
            mWidgets.CharInput(static_cast<uint16_t>(message.wparam));
            break;
        case Msg::Close:
            EndModal(mEscapeAnswer);
            break;
        case Msg::EndSession:
            // A logout or a termination signal ends the program, not only
            // the dialog: it ends unanswered and leaves the message to the
            // program's own loop, which then quits as it does elsewhere.
            EndModal(mEscapeAnswer);
            mHeldBack.push_back(message);
            break;
        case Msg::ActivateApp:
            if (message.wparam != 0) {
                mWidgets.GotFocus();
            } else {
                mWidgets.LostFocus();
            }
            break;
        case Msg::Paint:
            Paint(true);
            break;
        case Msg::MouseWheel:
            mWidgets.MouseWheel(Platform::HighWordSigned(static_cast<int64_t>(message.wparam)) /
                                Platform::kWheelDelta);
            break;
        default:
            if (message.message >= Msg::MouseMove && message.message <= Msg::MButtonDoubleClick) {
                HandlePointer(message);
            }
            break;
    }
}

void NativeDialogWindow::HandlePointer(const Platform::WindowMessage& message) {
    const int x = Platform::LowWordSigned(message.lparam);
    const int y = Platform::HighWordSigned(message.lparam);
    Platform::SetCursor(mArrow.get());
    mWidgets.MouseMove(x, y);
    const int code = ClickCodeOf(message.message);
    if (code == 0) {
        return;
    }
    if (IsButtonPress(message.message)) {
        // A button pressed here is released here, wherever the pointer goes.
        mWindow->SetMouseCapture(true);
        mWidgets.MouseDown(x, y, code);
        return;
    }
    mWidgets.MouseUp(x, y, code);
    if (mWidgets.HeldButtons() == 0) {
        mWindow->SetMouseCapture(false);
    }
}

bool NativeDialogWindow::AnyWidgetDirty() const {
    for (const Widget* child : mWidgets.mChildren) {
        if (child->mDirty) {
            return true;
        }
    }
    return mWidgets.mDirty;
}

void NativeDialogWindow::Paint(bool force) {
    if (!force && !AnyWidgetDirty()) {
        return;
    }
    // The window is small: every change draws all of it on a fresh face.
    {
        Graphics face(&mCanvas);
        face.SetColor(kButtonFace);
        face.FillRect(0, 0, mCanvas.GetWidth(), mCanvas.GetHeight());
    }
    mWidgets.InvalidateTree();
    mWidgets.RedrawDirty();
    mWidgets.mDirty = false;
    if (mDefaultButton != nullptr) {
        Graphics frame(&mCanvas);
        frame.SetColor(kDefaultFrame);
        frame.DrawRect(mDefaultButton->mX - 1, mDefaultButton->mY - 1, mDefaultButton->mWidth + 1,
                       mDefaultButton->mHeight + 1);
    }
    mWindow->Present(mCanvas.AccessPixels(), mCanvas.GetWidth());
}

}  // namespace Lumo
