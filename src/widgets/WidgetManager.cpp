/*
 * Acts as the root container: top-level widgets are its children, and it turns input points into
 * tree coordinates. It runs the update, smooth update and redraw passes with the two flag words
 * from GetFlagsMod. It keeps overlay requests that DrawTree and the end of RedrawDirty draw in
 * priority order. It tracks the pointer-over, captured and focus widgets and a stack of modal
 * states: PushModal records the previous state, SetModalWidget drops links below the new modal
 * widget, and PopModal restores that state. ForgetWidget and ClearModalReferencesTo remove a
 * detaching widget from all of these.
 */
#include "widgets/WidgetManager.h"

#include "render/DDImage.h"
#include "render/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetHost.h"

namespace Lumo {

WidgetManager::WidgetManager(WidgetHost* app) : mApp(app) {
    // The root points at itself, so container code that reads mWidgetManager works here, and
    // AddChild hands the link to top-level widgets.
    mWidgetManager = this;
}

namespace {

// Clears the manager link of a subtree whose manager is going away.
void ForgetManager(WidgetContainer* container) {
    container->mWidgetManager = nullptr;
    for (Widget* child : container->mChildren) {
        ForgetManager(child);
    }
}

}  // namespace

WidgetManager::~WidgetManager() {
    // The children outlive the manager (their creators delete them): none
    // may keep reaching into it.
    for (Widget* child : mChildren) {
        ForgetManager(child);
    }
}

void WidgetManager::SetInputMapping(int destX, int destY, int destWidth, int destHeight, int srcX,
                                    int srcY, int srcWidth, int srcHeight) {
    mDestRect = Rect(destX, destY, destWidth, destHeight);
    mSrcRect = Rect(srcX, srcY, srcWidth, srcHeight);
    // The size adds the destination offset on both sides: dest (10, 5, 640, 480) gives 660 by 490.
    mWidth = destWidth + 2 * destX;
    mHeight = destHeight + 2 * destY;
}

void WidgetManager::MapInputPoint(int& x, int& y) {
    // A source rectangle that is still empty maps nothing.
    if (mSrcRect.mWidth != 0) {
        // Multiplies before dividing to keep precision, and the integer division truncates. With
        // src (0, 0, 320, 240) and dest (0, 0, 640, 480), x 100 maps to 100 * 640 / 320 = 200.
        x = (x - mSrcRect.mX) * mDestRect.mWidth / mSrcRect.mWidth + mDestRect.mX;
    }
    if (mSrcRect.mHeight != 0) {
        y = (y - mSrcRect.mY) * mDestRect.mHeight / mSrcRect.mHeight + mDestRect.mY;
    }
}

void WidgetManager::InvalidateTree() {
    WidgetContainer::InvalidateTree();
}

void WidgetManager::NotifyDisplayChangedTree() {
    WidgetContainer::NotifyDisplayChangedTree();
}

PassFlags WidgetManager::GetFlagsMod() const {
    PassFlags flags;
    // The below word strips what the below-modal modifier removes. With no base modal widget,
    // mReached starts true, so every widget gets the above word.
    flags.mAboveFlags = GetWidgetFlags();
    flags.mBelowFlags = mBelowModalFlagsMod.Apply(flags.mAboveFlags);
    flags.mReached = mBaseModalWidget == nullptr;
    return flags;
}

bool WidgetManager::UpdateTick() {
    PassFlags flags = GetFlagsMod();
    // The count moves first, so every widget's tick comparison in UpdateTree sees a new tick.
    ++mUpdateCount;
    // The manager's own Update never runs: its last tick is always current.
    mLastUpdateTick = mUpdateCount;
    UpdateTree(flags);
    return mDirty;
}

bool WidgetManager::UpdateTickSmooth(float fraction) {
    PassFlags flags = GetFlagsMod();
    UpdateSmoothTree(flags, fraction);
    return mDirty;
}

bool WidgetManager::RedrawDirty() {
    // Without a target image nothing can be drawn; the dirty marks stay so
    // the next image gets the whole picture.
    if (mImage == nullptr) {
        return false;
    }
    PassFlags flags = GetFlagsMod();
    int dirtyCount = 0;
    for (const Widget* child : mChildren) {
        if (child->mDirty) {
            ++dirtyCount;
        }
    }
    // Requests left from before this redraw are dropped; only those made while it draws are shown.
    mLowestPendingPriority = INT_MAX;
    mOverlayRequests.clear();

    Graphics screen(mImage);
    mCurrentGraphics = &screen;
    DDImage* surfaceImage = dynamic_cast<DDImage*>(mImage);
    // Only a DDImage surface is locked, and it is unlocked only if the lock succeeded.
    const bool locked = surfaceImage != nullptr && surfaceImage->LockSurface();

    bool drewAnything = false;
    if (dirtyCount > 0) {
        Graphics origin(screen);
        origin.Translate(-mDestRect.mX, -mDestRect.mY);
        const bool is3D = mApp != nullptr && mApp->Is3DEnabled();
        // A top-level widget taken out while another draws is not drawn.
        WalkChildren([&](Widget* child) {
            // The base modal widget switches mReached even when it is not redrawn, so widgets
            // after it still get the above word.
            if (child == mBaseModalWidget) {
                flags.mReached = true;
            }
            if (child->mDirty && child->mVisible) {
                Graphics context(origin);
                context.SetQuickStretch(!is3D);
                context.SetLinearFiltering(is3D);
                context.Translate(child->mX, child->mY);
                child->DrawTree(flags, context);
                drewAnything = true;
                child->mDirty = false;
            }
        });
    }
    // INT_MAX as the limit draws every remaining overlay over the whole picture.
    DrawPendingOnTop(INT_MAX);

    if (locked) {
        surfaceImage->UnlockSurface();
    }
    mCurrentGraphics = nullptr;
    return drewAnything;
}

void WidgetManager::RequestDrawOnTop(Widget* widget) {
    // Every request gets priority 2. The lowest pending mark drops to 2, so the next container of
    // higher priority flushes the request first in its DrawTree.
    OverlayRequest request;
    request.mWidget = widget;
    request.mPriority = 2;
    mOverlayRequests.push_back(request);
    if (mLowestPendingPriority > 2) {
        mLowestPendingPriority = 2;
    }
}

void WidgetManager::DrawPendingOnTop(int32_t limit) {
    if (mCurrentGraphics == nullptr) {
        return;
    }
    for (;;) {
        // Each round draws all requests at the current lowest level and finds the next level. With
        // priorities 2 and 5 pending and a limit of 4, the round draws 2, finds 5 and returns,
        // since 5 >= 4.
        int32_t lowest = INT_MAX;
        // An overlay may request more while it draws: walk by index.
        for (size_t i = 0; i < mOverlayRequests.size(); ++i) {
            Widget* widget = mOverlayRequests[i].mWidget;
            const int32_t priority = mOverlayRequests[i].mPriority;
            if (widget == nullptr) {
                continue;
            }
            if (priority == mLowestPendingPriority) {
                Graphics context(*mCurrentGraphics);
                context.Translate(-mDestRect.mX, -mDestRect.mY);
                context.Translate(widget->mX, widget->mY);
                context.SetQuickStretch(!context.mIs3D);
                context.SetLinearFiltering(context.mIs3D);
                // Cleared before drawing, so a request is drawn once even if the overlay adds
                // more.
                mOverlayRequests[i].mWidget = nullptr;
                widget->DrawOnTopAtPriority(context, priority);
            } else if (priority < lowest) {
                lowest = priority;
            }
        }
        mLowestPendingPriority = lowest;
        if (lowest == INT_MAX) {
            mOverlayRequests.clear();
            return;
        }
        if (lowest >= limit) {
            return;
        }
    }
}

bool WidgetManager::IsBelowModal(const Widget* widget) const {
    // True when the widget comes before the base modal widget in drawing order; with no base modal
    // widget, any widget in the tree counts.
    return IsDrawnBefore(widget, mBaseModalWidget);
}

void WidgetManager::SetModalWidget(Widget* widget, const FlagsModifier& belowModalFlagsMod) {
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowModalFlagsMod;
    // Only the bits the new modifier removes decide which pointer and focus links below the modal
    // widget are dropped.
    const bool removesPointer = (belowModalFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) != 0;
    const bool removesFocus = (belowModalFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) != 0;
    if (removesPointer && mOverWidget != nullptr && IsBelowModal(mOverWidget)) {
        // Each link is cleared before its callback, so code run from the callback sees it gone.
        // The capture buttons are kept for SendMouseUps.
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
    if (removesPointer && mCapturedWidget != nullptr && IsBelowModal(mCapturedWidget)) {
        Widget* captured = mCapturedWidget;
        const int buttons = mCaptureButtons;
        mCapturedWidget = nullptr;
        mCaptureButtons = 0;
        SendMouseUps(captured, buttons);
    }
    if (removesFocus && mFocusWidget != nullptr && IsBelowModal(mFocusWidget)) {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::PushModalDefault(Widget* widget) {
    PushModal(widget, mDefaultBelowModalFlagsMod);
}

void WidgetManager::PushModal(Widget* widget, const FlagsModifier& belowModalFlagsMod) {
    ModalState state;
    state.mWidget = widget;
    state.mPreviousBaseModalWidget = mBaseModalWidget;
    state.mPreviousFocusWidget = mFocusWidget;
    state.mPreviousBelowModalFlagsMod = mBelowModalFlagsMod;
    mModalStack.push_back(state);
    SetModalWidget(widget, belowModalFlagsMod);
}

void WidgetManager::PopModal(Widget* widget) {
    if (mModalStack.empty() || mModalStack.back().mWidget != widget) {
        return;
    }
    for (;;) {
        // goOn is read before restoring. If B's entry recorded A as the earlier modal widget and A
        // was detached, popping B also pops A's entry.
        const ModalState state = mModalStack.back();
        // An entry whose earlier modal widget has gone (or never was) is
        // popped along with the next one down.
        const bool goOn = state.mPreviousBaseModalWidget == nullptr && mModalStack.size() > 1;
        SetModalWidget(state.mPreviousBaseModalWidget, state.mPreviousBelowModalFlagsMod);
        if (mFocusWidget == nullptr) {
            // The earlier focus returns only if SetModalWidget left none.
            mFocusWidget = state.mPreviousFocusWidget;
            if (mFocusWidget != nullptr) {
                mFocusWidget->GotFocus();
            }
        }
        mModalStack.pop_back();
        if (!goOn || mModalStack.empty()) {
            return;
        }
    }
}

void WidgetManager::ClearModalReferencesTo(const Widget* widget) {
    // Nulls the links to a leaving widget, which makes PopModal pass over that entry.
    for (ModalState& state : mModalStack) {
        if (state.mPreviousBaseModalWidget == widget) {
            state.mPreviousBaseModalWidget = nullptr;
        }
        if (state.mPreviousFocusWidget == widget) {
            state.mPreviousFocusWidget = nullptr;
        }
    }
}

void WidgetManager::ForgetWidget(Widget* widget) {
    // Each link is cleared before its callback. Clearing the base modal widget makes later passes
    // start reached and ends below-modal treatment in hit searches.
    if (widget == mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (widget == mCapturedWidget) {
        const int buttons = mCaptureButtons;
        mCapturedWidget = nullptr;
        SendMouseUps(widget, buttons);
        mCaptureButtons = 0;
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (widget == mBaseModalWidget) {
        mBaseModalWidget = nullptr;
    }
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget) {
        return;
    }
    // The old focus always loses it first. A null widget, or one not attached to this manager,
    // leaves no focus.
    if (mFocusWidget != nullptr) {
        mFocusWidget->LostFocus();
    }
    if (widget != nullptr && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        // The widget is recorded even while the application lacks focus, but it is only told when
        // the application has focus.
        if (mAppHasFocus) {
            widget->GotFocus();
        }
    } else {
        mFocusWidget = nullptr;
    }
}

}  // namespace Lumo
