// The surface image's fills, lines and blits on the surface road: which road an
// operation takes once the image is known not to be the 3D screen, the pixel
// loops on the locked surface and the blit between surfaces.
#include <algorithm>

#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/surface/SurfaceLoops.h"
#include "render/surface/SurfaceRoad.h"

namespace Lumo {

namespace {

// The destination cannot show partial alpha or transparency in a surface, so
// such an image (and any image while the display runs in 3D) draws in memory.
bool FillsInMemory(DDImage& image) {
    return image.mDrawToBits || image.mHasAlpha || (image.mHasTrans && !image.mKeyFromTopLeft) ||
           SurfaceRoad::Display3D(image);
}

// Lines test the transparency flags as they stand, colour key or not.
bool LinesInMemory(const DDImage& image) {
    return image.mDrawToBits || image.mHasAlpha || image.mHasTrans || SurfaceRoad::Display3D(image);
}

Rect Bounds(const SurfaceDraw::SurfaceTarget& target) {
    return Rect(0, 0, target.mWidth, target.mHeight);
}

}  // namespace

// ---- Roads ----

void DDImage::FillRectOnSurface(const Rect& rect, const Color& color, int drawMode) {
    UpdateTransparencyFlags();
    if (FillsInMemory(*this) || !SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL) {
        FillRectPlain(rect, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        FillRectAdditive(rect, color);
    }
}

void DDImage::DrawLineOnSurface(double startX, double startY, double endX, double endY,
                                const Color& color, int drawMode) {
    if (LinesInMemory(*this) || !SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::DrawLine(startX, startY, endX, endY, color, drawMode);
        return;
    }
    if (startY == endY) {
        const int left = static_cast<int>(std::min(startX, endX));
        const int right = static_cast<int>(std::max(startX, endX));
        FillRectOnSurface(Rect(left, static_cast<int>(startY), right - left + 1,
                               static_cast<int>(endY - startY + 1)),
                          color, drawMode);
        return;
    }
    if (startX == endX) {
        const int top = static_cast<int>(std::min(startY, endY));
        const int bottom = static_cast<int>(std::max(startY, endY));
        FillRectOnSurface(Rect(static_cast<int>(startX), top, static_cast<int>(endX - startX + 1),
                               bottom - top + 1),
                          color, drawMode);
        return;
    }
    UpdateTransparencyFlags();
    if (drawMode == DRAWMODE_NORMAL) {
        DrawLinePlain(startX, startY, endX, endY, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        DrawLineAdditive(startX, startY, endX, endY, color);
    }
}

void DDImage::DrawLineAAOnSurface(double startX, double startY, double endX, double endY,
                                  const Color& color, int drawMode) {
    if (LinesInMemory(*this) || !SurfaceRoad::HasSurfaceRoad(*this)) {
        // The memory road draws the plain line here, not the smoothed one.
        MemoryImage::DrawLine(startX, startY, endX, endY, color, drawMode);
        return;
    }
    if (startY == endY || startX == endX) {
        DrawLineOnSurface(startX, startY, endX, endY, color, drawMode);
        return;
    }
    UpdateTransparencyFlags();
    if (drawMode == DRAWMODE_NORMAL) {
        DrawLineAAPlain(startX, startY, endX, endY, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        DrawLineAAAdditive(startX, startY, endX, endY, color);
    }
}

void DDImage::BlitOnSurface(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                            int drawMode) {
    UpdateTransparencyFlags();
    const bool display3D = SurfaceRoad::Display3D(*this);
    const bool cursorArea = mDDInterface != nullptr && mDDInterface->IsCursorAreaImage(this);
    if (mDrawToBits || mHasAlpha || (mHasTrans && !mKeyFromTopLeft) || (display3D && !cursorArea) ||
        !SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::Blit(image, x, y, srcRect, color, drawMode);
        return;
    }
    if (image != nullptr) {
        image->mDrawn = true;
    }
    if (drawMode == DRAWMODE_NORMAL) {
        BlitPlain(image, x, y, srcRect, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        BlitAdditive(image, x, y, srcRect, color);
    }
}

void DDImage::BlitMirroredOnSurface(Image* image, int x, int y, const Rect& srcRect,
                                    const Color& color, int drawMode) {
    UpdateTransparencyFlags();
    if (!SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::BlitMirrored(image, x, y, srcRect, color, drawMode);
        return;
    }
    if (image != nullptr) {
        image->mDrawn = true;
    }
    if (drawMode == DRAWMODE_NORMAL) {
        BlitMirroredPlain(image, x, y, srcRect, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        BlitMirroredAdditive(image, x, y, srcRect, color);
    }
}

// ---- Pixel loops ----

void DDImage::FillRectPlain(const Rect& rect, const Color& color) {
    SurfaceDraw::SurfaceTarget target;
    if (mVideoScreen || !SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::FillRectPlain(target, rect.Intersection(Bounds(target)), color);
    SurfaceRoad::CloseTarget(*this);
}

void DDImage::FillRectAdditive(const Rect& rect, const Color& color) {
    SurfaceDraw::SurfaceTarget target;
    if (mVideoScreen || !SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::FillRectAdditive(target, rect.Intersection(Bounds(target)), color);
    SurfaceRoad::CloseTarget(*this);
}

void DDImage::DrawLinePlain(double startX, double startY, double endX, double endY,
                            const Color& color) {
    SurfaceDraw::SurfaceTarget target;
    if (mVideoScreen || !SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::DrawLinePlain(target, startX, startY, endX, endY, color);
    SurfaceRoad::CloseTarget(*this);
}

void DDImage::DrawLineAdditive(double startX, double startY, double endX, double endY,
                               const Color& color) {
    SurfaceDraw::SurfaceTarget target;
    if (mVideoScreen || !SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::DrawLineAdditive(target, startX, startY, endX, endY, color);
    SurfaceRoad::CloseTarget(*this);
}

// The one loop that still draws while the screen draws into video memory.
void DDImage::DrawLineAAPlain(double startX, double startY, double endX, double endY,
                              const Color& color) {
    SurfaceDraw::SurfaceTarget target;
    if (!SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::DrawLineAAPlain(target, startX, startY, endX, endY, color);
    SurfaceRoad::CloseTarget(*this);
}

// No smoothed additive loop exists; the additive one-pixel line is the
// nearest behaviour and keeps the line visible.
void DDImage::DrawLineAAAdditive(double startX, double startY, double endX, double endY,
                                 const Color& color) {
    DrawLineAdditive(startX, startY, endX, endY, color);
}

void DDImage::BlitPlain(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        return;
    }
    source->UpdateTransparencyFlags();
    auto* surfaceSource = dynamic_cast<DDImage*>(image);
    const bool sourceHasSurface = surfaceSource != nullptr && surfaceSource->PeekSurface();
    const bool white = color == Color::White;

    const bool volatileRoad = source->mIsVolatile && !sourceHasSurface && !mVideoScreen && white;
    const bool nativeRoad = !volatileRoad && (source->mHasAlpha || !white);
    // A source in video memory is not copied by the hardware into system memory.
    const bool surfaceRoad = !volatileRoad && !nativeRoad && sourceHasSurface &&
                             (mWantVideoMemory || !surfaceSource->mWantVideoMemory);
    if (surfaceRoad) {
        BlitSurfaceToSurface(surfaceSource, x, y, srcRect);
        DropMemoryCopies();
        return;
    }
    if (mVideoScreen) {
        return;
    }
    Rect src = srcRect;
    if (!SurfaceRoad::ClipBlit(x, y, src, mWidth, mHeight, source->mWidth, source->mHeight,
                               false)) {
        return;
    }
    SurfaceDraw::BlitSource view;
    if (volatileRoad) {
        view.mWidth = source->mWidth;
        view.mHeight = source->mHeight;
        view.mIndices = source->mColorIndices;
        view.mPalette = source->mColorTable;
        view.mArgb = source->mColorTable != nullptr ? nullptr : source->AccessPixels();
    } else {
        view = SurfaceRoad::ViewSource(*source, *this, false);
    }
    SurfaceDraw::SurfaceTarget target;
    if (!SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    if (volatileRoad) {
        SurfaceDraw::BlitVolatile(target, view, x, y, src);
    } else if (nativeRoad) {
        SurfaceDraw::BlitNative(target, view, x, y, src, color, false);
    } else {
        SurfaceDraw::BlitCopy(target, view, x, y, src);
    }
    SurfaceRoad::CloseTarget(*this);
}

void DDImage::BlitAdditive(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        return;
    }
    source->UpdateTransparencyFlags();
    Rect src = srcRect;
    if (mVideoScreen || !SurfaceRoad::ClipBlit(x, y, src, mWidth, mHeight, source->mWidth,
                                               source->mHeight, false)) {
        return;
    }
    const SurfaceDraw::BlitSource view = SurfaceRoad::ViewSource(*source, *this, true);
    SurfaceDraw::SurfaceTarget target;
    if (!SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::BlitAdditive(target, view, x, y, src, color, false);
    SurfaceRoad::CloseTarget(*this);
}

void DDImage::BlitMirroredPlain(Image* image, int x, int y, const Rect& srcRect,
                                const Color& color) {
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        return;
    }
    source->UpdateTransparencyFlags();
    Rect src = srcRect;
    if (mVideoScreen ||
        !SurfaceRoad::ClipBlit(x, y, src, mWidth, mHeight, source->mWidth, source->mHeight, true)) {
        return;
    }
    const SurfaceDraw::BlitSource view = SurfaceRoad::ViewSource(*source, *this, false);
    SurfaceDraw::SurfaceTarget target;
    if (!SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::BlitNative(target, view, x, y, src, color, true);
    SurfaceRoad::CloseTarget(*this);
}

void DDImage::BlitMirroredAdditive(Image* image, int x, int y, const Rect& srcRect,
                                   const Color& color) {
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        return;
    }
    source->UpdateTransparencyFlags();
    Rect src = srcRect;
    if (mVideoScreen ||
        !SurfaceRoad::ClipBlit(x, y, src, mWidth, mHeight, source->mWidth, source->mHeight, true)) {
        return;
    }
    const SurfaceDraw::BlitSource view = SurfaceRoad::ViewSource(*source, *this, true);
    SurfaceDraw::SurfaceTarget target;
    if (!SurfaceRoad::OpenTarget(*this, target)) {
        return;
    }
    SurfaceDraw::BlitAdditive(target, view, x, y, src, color, true);
    SurfaceRoad::CloseTarget(*this);
}

void DDImage::BlitSurfaceToSurface(DDImage* source, int x, int y, const Rect& srcRect) {
    if (source == nullptr) {
        return;
    }
    // Working copies of outside surfaces go into them before the hardware reads
    // or overwrites them.
    source->CommitToSurface();
    CommitToSurface();
    const Platform::SurfacePtr from = source->GetSurface();
    const Platform::SurfacePtr to = GetSurface();
    if (from == nullptr || to == nullptr) {
        return;
    }
    const bool relock = mLockCount > 0;
    if (relock) {
        to->Unlock();
    }
    const Platform::DisplayRect destRect{x, y, srcRect.mWidth, srcRect.mHeight};
    const Platform::DisplayRect fromRect{srcRect.mX, srcRect.mY, srcRect.mWidth, srcRect.mHeight};
    to->Blt(&destRect, *from, &fromRect, source->mHasTrans);
    if (relock) {
        mLockedSurfaceDesc = Platform::SurfaceLock{};
        to->Lock(mLockedSurfaceDesc);
    }
}

}  // namespace Lumo
