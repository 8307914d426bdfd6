/*
 * Gives every widget its base behaviour. It takes itself out of the tree when destroyed, and
 * repaints and asks the manager to re-check the pointer when shown, hidden, moved or resized. It
 * keeps a colour palette that grows by index, moves focus along the tab links, and turns click
 * codes into button numbers for the button handlers. Cursor changes and draw-on-top requests go
 * through the widget manager and do nothing without one.
 */
#include "widgets/Widget.h"

#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The colour answered for an index beyond the palette.
const Color kDefaultColor(0, 0, 0, 255);

// Button number of a click code: 2 middle, 1 right, 0 left.
int ButtonOfClickCode(int clickCode) {
    if (clickCode == 3) {
        return 2;
    }
    // Double clicks map like single ones: -2 gives 1 and 2 gives 0.
    return clickCode < 0 ? 1 : 0;
}

}  // namespace

Widget::~Widget() {
    // A child leaves through its parent; a widget with no parent is dropped from the manager's
    // references instead, unless the manager is this object itself.
    if (mParent != nullptr) {
        mParent->RemoveChild(this);
    } else if (mWidgetManager != nullptr && mWidgetManager != static_cast<WidgetContainer*>(this)) {
        mWidgetManager->ForgetWidget(this);
        mWidgetManager->ClearModalReferencesTo(this);
    }
}

void Widget::SetVisible(bool visible) {
    if (mVisible == visible) {
        return;
    }
    mVisible = visible;
    if (visible) {
        // A dirty mark left from before would stop the invalidation at this
        // widget; the parent must hear of it.
        if (mDirty && mParent != nullptr && !mParent->mDirty) {
            mDirty = false;
        }
        Invalidate();
    } else {
        // Hiding repaints what lay under the widget rather than the widget itself.
        InvalidateWithBelow();
    }
    if (mWidgetManager != nullptr) {
        // The widget under the pointer may have changed.
        mWidgetManager->ReevaluatePointer();
    }
}

void Widget::SetColorsRGBA(const int (*quads)[4], int count) {
    // The palette is replaced, not merged, so entries beyond count are dropped.
    mColors.clear();
    for (int i = 0; i < count; ++i) {
        SetColor(i, Color(quads[i][0], quads[i][1], quads[i][2], quads[i][3]));
    }
    // This repaints even when count is 0 and the palette was only emptied.
    Invalidate();
}

void Widget::SetColorsRGB(const int (*triples)[3], int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i) {
        SetColor(i, Color(triples[i][0], triples[i][1], triples[i][2], 255));
    }
    Invalidate();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0) {
        return;
    }
    if (static_cast<size_t>(index) >= mColors.size()) {
        // Gaps fill with opaque black: setting index 5 on a palette of 2 grows it to 6, with
        // indices 2..4 black.
        mColors.resize(static_cast<size_t>(index) + 1, kDefaultColor);
    }
    mColors[static_cast<size_t>(index)] = color;
    Invalidate();
}

Color Widget::GetColorOr(int index, const Color& fallback) const {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size()) {
        return fallback;
    }
    return mColors[static_cast<size_t>(index)];
}

const Color& Widget::GetColor(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size()) {
        // Out of range gives a shared constant; in range the reference points into mColors, which
        // std::vector may move when the palette grows.
        return kDefaultColor;
    }
    return mColors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled) {
        return;
    }
    mDisabled = disabled;
    if (disabled && mWidgetManager != nullptr) {
        mWidgetManager->ForgetWidget(this);
    }
    Invalidate();
    // Re-enabling under the pointer replays the manager's last pointer position, so hover state
    // can update without the pointer moving.
    if (!disabled && mWidgetManager != nullptr &&
        Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY)) {
        mWidgetManager->UpdateMousePosition(mWidgetManager->mLastMouseX,
                                            mWidgetManager->mLastMouseY);
    }
}

void Widget::ShowHandCursor(bool show) {
    SelectAppCursor(show ? kCursorHand : kCursorArrow);
}

void Widget::SelectAppCursor(int cursorId) {
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr) {
        mWidgetManager->mApp->SelectCursor(cursorId);
    }
}

void Widget::ResizeRect(const Rect& rect) {
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::Resize(int x, int y, int width, int height) {
    // Identical geometry returns without repainting.
    if (mX == x && mY == y && mWidth == width && mHeight == height) {
        return;
    }
    // The old area is repainted with what lies below before the geometry changes, and the new area
    // after.
    InvalidateWithBelow();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    Invalidate();
    if (mWidgetManager != nullptr) {
        mWidgetManager->ReevaluatePointer();
    }
}

void Widget::Move(int x, int y) {
    Resize(x, y, mWidth, mHeight);
}

void Widget::DrawOnTopAtPriority(Graphics& g, int priority) {
    (void)priority;
    DrawOnTop(g);
}

void Widget::GotFocus() {
    mHasFocus = true;
}

void Widget::LostFocus() {
    mHasFocus = false;
}

void Widget::KeyDown(int key) {
    if (key != WIDGETKEY_TAB || mWidgetManager == nullptr) {
        return;
    }
    // Shift held reverses the tab order; a null neighbour leaves the focus where it is.
    Widget* target = mWidgetManager->mKeyDown[WIDGETKEY_SHIFT] ? mTabPrev : mTabNext;
    if (target != nullptr) {
        mWidgetManager->SetFocus(target);
    }
}

void Widget::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCode;
}

void Widget::MouseDown(int x, int y, int clickCode) {
    MouseDownButton(x, y, ButtonOfClickCode(clickCode), clickCode);
}

void Widget::MouseUpButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCode;
}

void Widget::MouseUp(int x, int y, int clickCode) {
    // MouseUpAt runs before MouseUpButton on every release.
    MouseUpAt(x, y);
    MouseUpButton(x, y, ButtonOfClickCode(clickCode), clickCode);
}

bool Widget::Contains(int px, int py) const {
    // Half-open: a widget at x 10 and width 100 contains x 10..109.
    return px >= mX && px < mX + mWidth && py >= mY && py < mY + mHeight;
}

Rect Widget::GetHitRect() const {
    // Insets shrink each side: x 10 and width 100 with left and right insets of 5 give x 15 and
    // width 90.
    return Rect(mX + mMouseInsets.mLeft, mY + mMouseInsets.mTop,
                mWidth - mMouseInsets.mLeft - mMouseInsets.mRight,
                mHeight - mMouseInsets.mTop - mMouseInsets.mBottom);
}

void Widget::RequestDrawOnTop() {
    if (mWidgetManager != nullptr) {
        mWidgetManager->RequestDrawOnTop(this);
    }
}

}  // namespace Lumo
