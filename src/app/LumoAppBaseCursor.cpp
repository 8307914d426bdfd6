// The cursor services: which pointer shows, as the desktop's shape or as a
// picture the display draws itself (the software cursor).
#include "app/DesktopCursors.h"
#include "app/LumoAppBase.h"
#include "platform/cursor/Cursor.h"
#include "platform/window/Window.h"
#include "render/DDInterface.h"

namespace Lumo {

namespace {

constexpr int kArrowCursorId = 0;
constexpr int kNoCursorId = 4;

}  // namespace

void LumoAppBase::SelectCursor(int cursorId) {
    mCursorId = cursorId;
    ApplyCursor();
}

void LumoAppBase::AssignCursorImage(Image* image, int cursorId) {
    if (cursorId < 0 || cursorId >= kCursorIdCount) {
        return;
    }
    mCursorImages[cursorId] = image;
    ApplyCursor();
}

void LumoAppBase::SetCustomCursorsEnabled(bool enabled) {
    mCustomCursors = enabled;
    ApplyCursor();
}

void LumoAppBase::ApplyCursor() {
    if (mDDInterface == nullptr) {
        return;
    }
    const int id = mCursorId;
    Image* image = id >= 0 && id < kCursorIdCount ? mCursorImages[id] : nullptr;
    if (mCrashed || !mPointerInside) {
        ShowDesktopPointer(DesktopPointerFor(kArrowCursorId));
        ShowSoftCursor(nullptr);
        return;
    }
    if (image != nullptr && (mPlayingDemo || mCustomCursors || id == kImageOnlyCursorId)) {
        ShowSoftCursor(image);
        if (mPlayingDemo) {
            // The replay draws the recorded pointer; the real one shows that
            // it does not steer the game while it is over the picture.
            ShowDesktopPointer(
                DesktopPointerFor(RealPointerOverClient() ? kNoCursorId : kArrowCursorId));
        } else {
            ShowDesktopPointer(nullptr);
        }
        return;
    }
    ShowDesktopPointer(mOverrideCursor != nullptr ? mOverrideCursor : DesktopPointerFor(id));
    ShowSoftCursor(nullptr);
}

bool LumoAppBase::RealPointerOverClient() const {
    // Where the pointer lies, not which window holds it: a window keeps a
    // captured pointer (a button held) wherever it goes.
    return mMainWindow != nullptr && mMainWindow->IsPointerInside();
}

const Platform::Cursor* LumoAppBase::DesktopPointerFor(int cursorId) {
    // The shapes need the video system, which runs once a window exists.
    if (mDesktopCursors == nullptr && mMainWindow != nullptr) {
        mDesktopCursors = std::make_unique<DesktopCursors>();
    }
    return mDesktopCursors != nullptr ? mDesktopCursors->ForId(cursorId) : nullptr;
}

void LumoAppBase::ShowDesktopPointer(const Platform::Cursor* cursor) {
    mShownPointer = cursor;
    if (mMainWindow != nullptr) {
        Platform::SetCursor(cursor);
    }
}

void LumoAppBase::ShowSoftCursor(Image* image) {
    if (mDDInterface->SetSoftCursorImage(image)) {
        mCursorChanged = true;
    }
}

}  // namespace Lumo
