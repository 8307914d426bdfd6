/*
 * Window behaviour on top of Control. Dragging is on from construction, and focus on the window or
 * on any control inside it raises the window to the front of its parent. Close removes, hides or
 * only announces the window, according to its close mode.
 */
#include "widgets/gui/BaseWindow.h"

#include "widgets/WidgetHost.h"

namespace Lumo::GUI {

BaseWindow::BaseWindow() {
    BuildName();
    mDraggable = true;
}

void BaseWindow::Close() {
    if (mCloseMode == CLOSE_DELETE) {
        // The control parent comes first because its RemoveChild also takes the client origin off
        // the position.
        if (mParentControl != nullptr) {
            mParentControl->RemoveChild(this);
        } else if (mParent != nullptr) {
            mParent->RemoveChild(this);
        }
        // Deferred, because Close is usually called from a handler of one of
        // this window's own events. Without an application nothing deletes it.
        if (gWidgetHost != nullptr) {
            gWidgetHost->DeleteWidgetLater(this);
        }
    } else if (mCloseMode == CLOSE_HIDE) {
        SetVisible(false);
    }
    Closed.Raise(this, Ext::EventParams{});
}

void BaseWindow::GotFocus() {
    // The base handler can delete the window, so the weak watch is checked before any member is
    // touched.
    const std::weak_ptr<void> alive = Watch();
    Control::GotFocus();
    if (alive.expired()) {
        return;
    }
    if (mParent != nullptr) {
        mParent->MoveToTop(this);
    }
    Invalidate();
}

void BaseWindow::LostFocus() {
    const std::weak_ptr<void> alive = Watch();
    Control::LostFocus();
    if (!alive.expired()) {
        Invalidate();
    }
}

void BaseWindow::OnChildFocusChanged(Control* child) {
    Control::OnChildFocusChanged(child);
    if (child->HasFocusWithin() && mParent != nullptr) {
        mParent->MoveToTop(this);
    }
    Invalidate();
}

}  // namespace Lumo::GUI
