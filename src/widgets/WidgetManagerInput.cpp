// How the manager routes the pointer, the wheel, keys, characters and the
// window's focus to the widgets.
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The held-button bit of a click code: 2 right, 4 middle, 1 left.
int ButtonBitOfClickCode(int clickCode) {
    // Negative codes are the right button and 3 is the middle one; every other code, 2 included,
    // counts as the left button.
    if (clickCode < 0) {
        return 2;
    }
    return clickCode == 3 ? 4 : 1;
}

}  // namespace

Widget* WidgetManager::HitTest(int x, int y, int* localX, int* localY) {
    bool found = false;
    return HitSearch(x, y, GetWidgetFlags(), found, localX, localY);
}

Widget* WidgetManager::FindWidgetUnderPoint(int x, int y, int* localX, int* localY) {
    Widget* widget = HitTest(x, y, localX, localY);
    if (widget != nullptr && widget->mDisabled) {
        return nullptr;
    }
    return widget;
}

// mIsOver is set before MouseEnter runs, so the handler already sees the widget as hovered; the
// hand cursor changes only for widgets with mDoFinger.
void WidgetManager::EnterWidget(Widget* widget) {
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mDoFinger) {
        widget->ShowHandCursor(true);
    }
}

void WidgetManager::LeaveWidget(Widget* widget) {
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mDoFinger) {
        widget->ShowHandCursor(false);
    }
}

// The new position is stored before the search, so enter and leave handlers read it. When the
// hovered widget changes, mOverWidget is cleared before the old widget's leave handler runs, and
// the new widget always gets a move after entering. The same widget gets a move only when the
// point really changed, so a re-check at the same spot sends nothing.
void WidgetManager::UpdateMousePosition(int x, int y) {
    const int previousX = mLastMouseX;
    const int previousY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int localX = 0;
    int localY = 0;
    Widget* widget = FindWidgetUnderPoint(x, y, &localX, &localY);
    if (widget != mOverWidget) {
        Widget* previous = mOverWidget;
        mOverWidget = nullptr;
        if (previous != nullptr) {
            LeaveWidget(previous);
        }
        mOverWidget = widget;
        if (widget != nullptr) {
            EnterWidget(widget);
            widget->MouseMove(localX, localY);
        }
    } else if ((previousX != x || previousY != y) && widget != nullptr) {
        widget->MouseMove(localX, localY);
    }
}

// During a capture only leaving is possible: the hover drops when the point is no longer over the
// captured widget, and no other widget is entered until the capture ends.
void WidgetManager::ReevaluatePointer() {
    if (mCapturedWidget != nullptr) {
        if (mOverWidget != nullptr &&
            FindWidgetUnderPoint(mLastMouseX, mLastMouseY, nullptr, nullptr) != mCapturedWidget) {
            Widget* over = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(over);
        }
    } else if (mMouseIn) {
        UpdateMousePosition(mLastMouseX, mLastMouseY);
    }
}

void WidgetManager::MouseMove(int x, int y) {
    // Any held capture button turns a move into a drag, including buttons pressed on empty space.
    if (mCaptureButtons != 0) {
        MouseDrag(x, y);
        return;
    }
    mMouseIn = true;
    UpdateMousePosition(x, y);
}

void WidgetManager::MouseDrag(int x, int y) {
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    // During a drag the only widget that may count as hovered is the captured one.
    if (mOverWidget != nullptr && mOverWidget != mCapturedWidget) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
    if (mCapturedWidget == nullptr) {
        return;
    }
    Widget* captured = mCapturedWidget;
    const Point origin = captured->GetAbsolutePos();
    captured->MouseDrag(x - origin.mX, y - origin.mY);
    // The drag may have ended the capture (the widget went away).
    if (mCapturedWidget == nullptr) {
        return;
    }
    // Hover follows whether the point is over the captured widget, so it can be left and entered
    // again while the buttons stay down.
    if (FindWidgetUnderPoint(x, y, nullptr, nullptr) == mCapturedWidget) {
        if (mOverWidget == nullptr) {
            mOverWidget = mCapturedWidget;
            EnterWidget(mOverWidget);
        }
    } else if (mOverWidget != nullptr) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
}

void WidgetManager::MouseDown(int x, int y, int clickCode) {
    const int bit = ButtonBitOfClickCode(clickCode);
    mButtonsDown |= bit;
    // Hover is brought up to date first, so the pressed widget has already been entered.
    UpdateMousePosition(x, y);
    int localX = 0;
    int localY = 0;
    Widget* widget = FindWidgetUnderPoint(x, y, &localX, &localY);
    if (mCapturedWidget != nullptr) {
        // Another button is held: the press goes to the widget it captured.
        widget = mCapturedWidget;
        const Point origin = widget->GetAbsolutePos();
        localX = x - origin.mX;
        localY = y - origin.mY;
    }
    // The capture is taken even when nothing is under the point; the buttons then stay held with a
    // null widget, and later moves become drags that no widget receives.
    mCaptureButtons |= bit;
    mCapturedWidget = widget;
    if (widget == nullptr) {
        return;
    }
    // Focus moves before the press is delivered, so the widget's MouseDown already sees itself
    // focused.
    if (widget->AcceptsFocus()) {
        SetFocus(widget);
    }
    widget->mIsDown = true;
    widget->MouseDown(localX, localY, clickCode);
}

void WidgetManager::MouseUp(int x, int y, int clickCode) {
    const int bit = ButtonBitOfClickCode(clickCode);
    mButtonsDown &= ~bit;
    // Only a button that belongs to the capture reaches the widget, and the capture ends with the
    // last such button, cleared before MouseUp runs. Example: with left and right held, releasing
    // right keeps the capture with bit 1.
    if (mCapturedWidget != nullptr && (mCaptureButtons & bit) != 0) {
        Widget* widget = mCapturedWidget;
        mCaptureButtons &= ~bit;
        if (mCaptureButtons == 0) {
            mCapturedWidget = nullptr;
        }
        widget->mIsDown = false;
        const Point origin = widget->GetAbsolutePos();
        widget->MouseUp(x - origin.mX, y - origin.mY, clickCode);
    } else {
        mCaptureButtons &= ~bit;
    }
    // Hover is checked again after the release, since no other widget could be entered during the
    // capture.
    UpdateMousePosition(x, y);
}

void WidgetManager::SendMouseUps(Widget* widget, int buttonMask) {
    // Each row pairs a held-button bit with the click code that ButtonBitOfClickCode maps back to
    // it; ups go out left, then right, then middle, each at the last pointer position.
    static const int kCodes[3][2] = {{1, 1}, {2, -1}, {4, 3}};
    for (const auto& code : kCodes) {
        if ((buttonMask & code[0]) == 0) {
            continue;
        }
        widget->mIsDown = false;
        const Point origin = widget->GetAbsolutePos();
        widget->MouseUp(mLastMouseX - origin.mX, mLastMouseY - origin.mY, code[1]);
    }
}

void WidgetManager::ReleaseCapture() {
    // A press on empty space holds buttons without a widget; they end too, or
    // the pointer would stay in a drag that nobody receives until the next click.
    if (mCapturedWidget != nullptr && mCaptureButtons != 0) {
        SendMouseUps(mCapturedWidget, mCaptureButtons);
    }
    mCaptureButtons = 0;
    mCapturedWidget = nullptr;
}

void WidgetManager::MouseExit() {
    mMouseIn = false;
    if (mOverWidget != nullptr) {
        Widget* over = mOverWidget;
        LeaveWidget(over);
        mOverWidget = nullptr;
    }
}

void WidgetManager::MouseWheel(int notches) {
    if (mFocusWidget != nullptr) {
        mFocusWidget->MouseWheel(notches);
    }
}

void WidgetManager::KeyDown(int key) {
    // Keys outside 0 to kKeyCount - 1 are not recorded but still reach the focus widget.
    if (key >= 0 && key < kKeyCount) {
        mKeyDown[key] = true;
    }
    if (mFocusWidget != nullptr) {
        mFocusWidget->KeyDown(key);
    }
}

void WidgetManager::KeyUp(int key) {
    if (key >= 0 && key < kKeyCount) {
        mKeyDown[key] = false;
    }
    // Ctrl+Tab belongs to the default-tab handling, not to the focus widget.
    if (key == WIDGETKEY_TAB && mKeyDown[WIDGETKEY_CONTROL]) {
        return;
    }
    if (mFocusWidget != nullptr) {
        mFocusWidget->KeyUp(key);
    }
}

void WidgetManager::CharInput(uint16_t character) {
    if (character == WIDGETKEY_TAB && mKeyDown[WIDGETKEY_CONTROL]) {
        return;
    }
    if (mFocusWidget != nullptr) {
        mFocusWidget->CharInput(static_cast<wchar_t>(character));
    }
}

void WidgetManager::GotFocus() {
    // Repeated calls change nothing, so the focus widget hears only of real changes.
    if (mAppHasFocus) {
        return;
    }
    mAppHasFocus = true;
    if (mFocusWidget != nullptr) {
        mFocusWidget->GotFocus();
    }
}

void WidgetManager::LostFocus() {
    if (!mAppHasFocus) {
        return;
    }
    mButtonsDown = 0;
    // Buttons held on empty space are dropped with the focus (their release
    // may never reach the window); a captured widget keeps its buttons until
    // ReleaseCapture sends it their mouse-ups.
    if (mCapturedWidget == nullptr) {
        mCaptureButtons = 0;
    }
    // The focus widget gets a key-up for each held key before its LostFocus, and the table ends
    // empty.
    for (int key = 0; key < kKeyCount; ++key) {
        if (mKeyDown[key]) {
            KeyUp(key);
        }
    }
    mAppHasFocus = false;
    if (mFocusWidget != nullptr) {
        mFocusWidget->LostFocus();
    }
}

bool WidgetManager::IsKeyDown(int key) const {
    return key >= 0 && key < kKeyCount && mKeyDown[key];
}

void WidgetManager::ClearKeyDownTable() {
    for (bool& down : mKeyDown) {
        down = false;
    }
}

}  // namespace Lumo
