// The software cursor of the display device: drawn into each presented frame
// of the surface road from two 64 x 64 cursor areas that keep the background
// under it, moved on the visible surface between frames, and laid over the
// 3D screen as a sprite when the display runs in 3D.
#include <algorithm>

#include "core/CritSect.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"

namespace Lumo {

Platform::DisplayRect DDInterface::CursorRect(int x, int y) const {
    return {x - mCursorWidth / 2, y - mCursorHeight / 2, mCursorWidth, mCursorHeight};
}

bool DDInterface::SetSoftCursorImage(Image* image) {
    ScopedLock lock(*mLock);
    const bool changed = image != mCursorImage;
    mCursorImage = image;
    return changed;
}

void DDInterface::DrawSoftCursor(Platform::Surface& target) {
    if (mCursorImage == nullptr || mPrimarySurface == nullptr || mOldCursorArea == nullptr) {
        mHasOldCursorArea = false;
        return;
    }
    const Platform::DisplayRect full = CursorRect(mCursorDrawnX, mCursorDrawnY);
    const Platform::DisplayRect rect =
        full.Intersect(Platform::DisplayRect{0, 0, target.Width(), target.Height()})
            .Intersect(Platform::DisplayRect{0, 0, mWidth, mHeight});
    if (rect.IsEmpty()) {
        mHasOldCursorArea = false;
        return;
    }
    const Platform::DisplayRect inArea{rect.x - full.x, rect.y - full.y, rect.width, rect.height};
    mHasOldCursorArea = mOldCursorArea->Blt(&inArea, target, &rect, false) >= 0;
    if (!mHasOldCursorArea) {
        return;
    }
    // The cursor is drawn over a copy of the background, then the copy goes
    // onto the target, so the saved area stays clean.
    mNewCursorArea->Blt(nullptr, *mOldCursorArea, nullptr, false);
    mNewCursorAreaImage->DropMemoryCopies();
    {
        Graphics g(mNewCursorAreaImage);
        g.DrawImage(mCursorImage, (mCursorWidth - mCursorImage->mWidth) / 2,
                    (mCursorHeight - mCursorImage->mHeight) / 2);
    }
    mNewCursorAreaImage->CommitToSurface();
    target.Blt(&rect, *mNewCursorArea, &inArea, false);
}

void DDInterface::RestoreOldCursorArea(Platform::Surface& target) {
    if (!mHasOldCursorArea || mPrimarySurface == nullptr) {
        return;
    }
    const Platform::DisplayRect full = CursorRect(mCursorDrawnX, mCursorDrawnY);
    const Platform::DisplayRect rect = full.Intersect(Platform::DisplayRect{
        0, 0, std::min(mWidth, target.Width()), std::min(mHeight, target.Height())});
    if (!rect.IsEmpty()) {
        const Platform::DisplayRect inArea{rect.x - full.x, rect.y - full.y, rect.width,
                                           rect.height};
        target.Blt(&rect, *mOldCursorArea, &inArea, false);
    }
    mHasOldCursorArea = false;
}

// The visible surface is only shown after the whole move, so putting the old
// background back and drawing at the new place shows no frame without the
// cursor and leaves no trace.
void DDInterface::MoveSoftCursorOnScreen(Platform::Surface& target, int x, int y) {
    if (mCursorImage == nullptr || mPrimarySurface == nullptr) {
        mHasOldCursorArea = false;
        return;
    }
    RestoreOldCursorArea(target);
    mCursorDrawnX = x;
    mCursorDrawnY = y;
    DrawSoftCursor(target);
}

bool DDInterface::MoveSoftCursor(int x, int y) {
    mCursorX = x;
    mCursorY = y;
    // The screen is drawn only by the thread that set the display up; moves
    // reported by other threads are shown by the next present.
    if (mInRedraw || std::this_thread::get_id() != mDisplayThread) {
        return false;
    }
    ScopedLock lock(*mLock);
    if (!mInitialized) {
        return false;
    }
    if (mIs3D) {
        mCursorDrawnX = x;
        mCursorDrawnY = y;
        Show3DScreen();
        return true;
    }
    if (mHasOldCursorArea) {
        MoveSoftCursorOnScreen(*mPrimarySurface, x, y);
    } else {
        mCursorDrawnX = x;
        mCursorDrawnY = y;
        DrawSoftCursor(*mPrimarySurface);
    }
    ShowPrimary();
    return true;
}

}  // namespace Lumo
