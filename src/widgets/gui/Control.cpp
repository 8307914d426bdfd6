/*
 * Control keeps its own list of child controls beside the container's children, shifting each
 * child by the client origin when it is added and back when it is removed. Size changes run
 * OnResized, which keeps the client and drag rectangles in step. Resize also raises Resized and
 * lets the parent place the child, while SetBounds, Move and SetSize do neither. Focus inside a
 * child is passed up the parent chain, and presses and drags move a draggable control. Weak
 * watches are checked after events because a handler may delete the control.
 */
#include "widgets/gui/Control.h"

#include <algorithm>

#include "render/Graphics.h"
#include "widgets/WidgetManager.h"

namespace Lumo::GUI {

namespace {

// Every control ever constructed takes the next value; ids are never reused.
int gNextControlId = 0;

}  // namespace

Control::Control() : mUniqueId(gNextControlId++) {
    BuildName();
}

Control::~Control() {
    // A child deleted directly, not through its parent, must not stay in the
    // parent's list, or the parent would delete it a second time.
    if (mParentControl != nullptr) {
        auto& siblings = mParentControl->mChildControls;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        mParentControl = nullptr;
    }
    // Deletes the direct children only; their parent link is cleared first, so their destructors
    // skip the sibling erase and remove their own children.
    RemoveAllChildren(true, false);
}

void Control::BuildName() {
    mName = GetTypeName() + std::to_wstring(mUniqueId);
}

void Control::SetText(const std::wstring& text) {
    // Setting the same text raises no TextChanged.
    if (text == mText) {
        return;
    }
    mText = text;
    TextChanged.Raise(this, Ext::EventParams{});
}

void Control::AddChild(Control* child) {
    if (child == nullptr ||
        std::find(mChildControls.begin(), mChildControls.end(), child) != mChildControls.end()) {
        return;
    }
    // A child taken from another control goes through that parent's RemoveChild, which takes that
    // parent's client origin off first.
    if (child->mParentControl != nullptr) {
        child->mParentControl->RemoveChild(child);
    }
    WidgetContainer::AddChild(child);
    // The child's position is taken as client coordinates: with a client origin of (4, 20), a
    // child at (10, 10) sits at (14, 30) in the container.
    child->mX += mClientOrigin.mX;
    child->mY += mClientOrigin.mY;
    child->mParentControl = this;
    mChildControls.push_back(child);
}

void Control::RemoveChild(Control* child) {
    if (child == nullptr ||
        std::find(mChildControls.begin(), mChildControls.end(), child) == mChildControls.end()) {
        return;
    }
    // Taking the origin off gives back the client position, so the child can be added elsewhere.
    child->mX -= mClientOrigin.mX;
    child->mY -= mClientOrigin.mY;
    DetachChild(child);
}

void Control::DetachChild(Control* child) {
    WidgetContainer::RemoveChild(child);
    child->mParentControl = nullptr;
    mChildControls.erase(std::remove(mChildControls.begin(), mChildControls.end(), child),
                         mChildControls.end());
}

void Control::RemoveChildById(int id) {
    // Walks a copy because DetachChild erases from mChildControls; every match is detached, none
    // is deleted, and positions are left as they are.
    const std::vector<Control*> children = mChildControls;
    for (Control* child : children) {
        if (child->mUniqueId == id) {
            DetachChild(child);
        }
    }
}

void Control::RemoveChildByName(const std::wstring& name) {
    const std::vector<Control*> children = mChildControls;
    for (Control* child : children) {
        if (child->mName == name) {
            DetachChild(child);
        }
    }
}

void Control::RemoveAllChildren(bool deleteChildren, bool recursive) {
    // Takes the front each time until the list is empty; with recursive set, grandchildren are
    // stripped before the child is deleted.
    while (!mChildControls.empty()) {
        Control* child = mChildControls.front();
        WidgetContainer::RemoveChild(child);
        child->mParentControl = nullptr;
        if (recursive) {
            child->RemoveAllChildren(deleteChildren, recursive);
        }
        mChildControls.erase(mChildControls.begin());
        if (deleteChildren) {
            delete child;
        }
    }
}

void Control::Resize(int x, int y, int width, int height) {
    const Rect oldRect = GetRect();
    Widget::Resize(x, y, width, height);
    const Rect newRect = GetRect();
    if (newRect == oldRect) {
        return;
    }
    SizeEventParams params{oldRect, newRect};
    // OnResized runs before the event so handlers see the updated client rectangle; the parent
    // step runs only if the handlers left the control alive.
    OnResized(params);
    const std::weak_ptr<void> alive = Watch();
    Resized.Raise(this, params);
    if (!alive.expired() && mParentControl != nullptr) {
        mParentControl->PlaceChildInClient(this, params);
    }
}

void Control::PlaceChildInClient(Control* child, SizeEventParams&) {
    child->mX += mClientOrigin.mX;
    child->mY += mClientOrigin.mY;
    // Control's Move goes through SetBounds, which raises no Resized and asks no parent to place
    // the child.
    child->Move(child->mX, child->mY);
}

void Control::OnResized(SizeEventParams& params) {
    // Client and drag rectangles change by the same amount as the control: 200 by 100 resized to
    // 220 by 90 widens them by 20 and shortens them by 10.
    const int dw = params.mNewRect.mWidth - params.mOldRect.mWidth;
    const int dh = params.mNewRect.mHeight - params.mOldRect.mHeight;
    mClientRect.mWidth += dw;
    mClientRect.mHeight += dh;
    mDragRect.mWidth += dw;
    mDragRect.mHeight += dh;
}

void Control::SetBounds(int x, int y, int width, int height) {
    const Rect oldRect = GetRect();
    Widget::Resize(x, y, width, height);
    const Rect newRect = GetRect();
    if (newRect != oldRect) {
        SizeEventParams params{oldRect, newRect};
        OnResized(params);
    }
}

void Control::Move(int x, int y) {
    SetBounds(x, y, mWidth, mHeight);
}

void Control::SetSize(int width, int height) {
    SetBounds(mX, mY, width, height);
}

void Control::SetSizeKeepPos(int width, int height) {
    Resize(mX, mY, width, height);
}

void Control::OnParentResized(Control* parent, const Rect& oldParentRect) {
    mClampRect.mWidth += parent->mWidth - oldParentRect.mWidth;
    mClampRect.mHeight += parent->mHeight - oldParentRect.mHeight;
}

void Control::Draw(Graphics& g) {
    // The context's clip is changed in place; derived controls call this first and draw inside the
    // narrowed clip.
    Rect& clip = g.mClipRect;
    clip.mX += mClientRect.mX;
    clip.mY += mClientRect.mY;
    clip.mWidth = std::min(clip.mWidth, mClientRect.mWidth);
    clip.mHeight = std::min(clip.mHeight, mClientRect.mHeight);
}

bool Control::IsOpaqueAt(int x, int y) {
    const int left = mClientRect.mX + (mX < 0 ? -mX : 0);
    const int top = mClientRect.mY + (mY < 0 ? -mY : 0);
    return left <= x && x < left + mClientRect.mWidth && top <= y && y < top + mClientRect.mHeight;
}

void Control::GotFocus() {
    Widget::GotFocus();
    // The parent hears only when focus-within really changes; FocusChanged is raised every time.
    if (mHasFocus != mFocusWithin) {
        mFocusWithin = mHasFocus;
        if (mParentControl != nullptr) {
            mParentControl->OnChildFocusChanged(this);
        }
    }
    FocusChanged.Raise(this, mHasFocus);
}

void Control::LostFocus() {
    Widget::LostFocus();
    if (mHasFocus != mFocusWithin) {
        mFocusWithin = mHasFocus;
        if (mParentControl != nullptr) {
            mParentControl->OnChildFocusChanged(this);
        }
    }
    FocusChanged.Raise(this, mHasFocus);
}

void Control::OnChildFocusChanged(Control* child) {
    // Each ancestor copies the child's focus-within and passes it up; the walk stops at the first
    // ancestor whose value is already the same.
    if (child->mFocusWithin == mFocusWithin) {
        return;
    }
    mFocusWithin = child->mFocusWithin;
    if (mParentControl != nullptr) {
        mParentControl->OnChildFocusChanged(this);
    }
}

void Control::MouseDownButton(int x, int y, int button, int) {
    const std::weak_ptr<void> alive = Watch();
    if (mWidgetManager != nullptr) {
        // Focus handlers may delete this control.
        mWidgetManager->SetFocus(this);
        if (alive.expired()) {
            return;
        }
    }
    // Dragging starts only for a press inside the drag rectangle, and the grab point is kept in
    // the control's own coordinates.
    if (mDraggable && mDragRect.mX <= x && x < mDragRect.mX + mDragRect.mWidth &&
        mDragRect.mY <= y && y < mDragRect.mY + mDragRect.mHeight) {
        mDragging = true;
        mGrabPoint = Point(x, y);
    }
    MousePressed.Raise(this, MouseEventParams{x, y, button});
}

void Control::MouseUpButton(int x, int y, int button, int) {
    mDragging = false;
    const std::weak_ptr<void> alive = Watch();
    MouseReleased.Raise(this, MouseEventParams{x, y, button});
    if (alive.expired()) {
        return;
    }
    // A click needs the release inside the control's bounds; pressing and then moving off before
    // release raises MousePressed and MouseReleased, but no Clicked.
    if (0 <= x && x < mWidth && 0 <= y && y < mHeight) {
        OnClick(x, y, button);
    }
}

void Control::OnClick(int x, int y, int button) {
    Clicked.Raise(this, MouseEventParams{x, y, button});
}

void Control::MouseEnter() {
    if (mWidgetManager == nullptr) {
        return;
    }
    const Point origin = GetAbsolutePos();
    MouseEntered.Raise(this, MouseMotionEventParams{mWidgetManager->mLastMouseX - origin.mX,
                                                    mWidgetManager->mLastMouseY - origin.mY});
}

void Control::MouseLeave() {
    if (mWidgetManager == nullptr) {
        return;
    }
    const Point origin = GetAbsolutePos();
    MouseLeft.Raise(this, MouseMotionEventParams{mWidgetManager->mLastMouseX - origin.mX,
                                                 mWidgetManager->mLastMouseY - origin.mY});
}

void Control::MouseMove(int x, int y) {
    MouseMoved.Raise(this, MouseMotionEventParams{x, y});
}

void Control::MouseDrag(int x, int y) {
    if (mDragging && mWidgetManager != nullptr) {
        const Point parent = mParent != nullptr ? mParent->GetAbsolutePos() : Point();
        // The new position keeps the grab point under the pointer, in parent coordinates: pointer
        // (300, 200), grab point (20, 5) and parent at (100, 50) give (180, 145).
        int nx = mWidgetManager->mLastMouseX - mGrabPoint.mX - parent.mX;
        int ny = mWidgetManager->mLastMouseY - mGrabPoint.mY - parent.mY;
        if (mClamp) {
            // Clamping keeps the whole control inside the clamp rectangle: with a rectangle 800
            // wide at x 0 and a control 200 wide, nx 700 becomes 600 and -5 becomes 0.
            if (nx < mClampRect.mX) {
                nx = mClampRect.mX;
            } else if (nx > mClampRect.mX + mClampRect.mWidth - mWidth) {
                nx = mClampRect.mX + mClampRect.mWidth - mWidth;
            }
            if (ny < mClampRect.mY) {
                ny = mClampRect.mY;
            } else if (ny > mClampRect.mY + mClampRect.mHeight - mHeight) {
                ny = mClampRect.mY + mClampRect.mHeight - mHeight;
            }
        }
        const std::weak_ptr<void> alive = Watch();
        // The widget's move goes through Resize, so Resized reports the drag.
        Widget::Move(nx, ny);
        if (alive.expired()) {
            return;
        }
    }
    // MouseDragged is raised on every drag, whether or not the control moved.
    MouseDragged.Raise(this, MouseMotionEventParams{x, y});
}

}  // namespace Lumo::GUI
