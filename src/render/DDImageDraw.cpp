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

// A blit loop on the locked surface from a view of the source, the rectangle
// first cut to what lies inside both pictures. Nothing is drawn, and no view
// made, when nothing is left or on a video screen.
template <typename MakeView, typename Loop>
void BlitFromSource(DDImage& dest, const MemoryImage& source, int x, int y, const Rect& srcRect,
                    bool mirrored, MakeView makeView, Loop loop) {
    Rect src = srcRect;
    if (dest.mVideoScreen || !SurfaceRoad::ClipBlit(x, y, src, dest.mWidth, dest.mHeight,
                                                    source.mWidth, source.mHeight, mirrored)) {
        return;
    }
    const SurfaceDraw::BlitSource view = makeView();
    SurfaceRoad::DrawOnTarget(
        dest, [&](const SurfaceDraw::SurfaceTarget& target) { loop(target, view, x, y, src); });
}

// The blits that read the source's native data with its alpha or additive run
// table; a source that is not a memory image draws nothing.
template <typename Loop>
void BlitNativeData(DDImage& dest, Image* image, int x, int y, const Rect& srcRect, bool mirrored,
                    bool additiveRuns, Loop loop) {
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        return;
    }
    source->UpdateTransparencyFlags();
    BlitFromSource(
        dest, *source, x, y, srcRect, mirrored,
        [&] { return SurfaceRoad::ViewSource(*source, dest, additiveRuns); }, loop);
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
    if (mVideoScreen) {
        return;
    }
    SurfaceRoad::DrawOnTarget(*this, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::FillRectPlain(target, rect.Intersection(Bounds(target)), color);
    });
}

void DDImage::FillRectAdditive(const Rect& rect, const Color& color) {
    if (mVideoScreen) {
        return;
    }
    SurfaceRoad::DrawOnTarget(*this, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::FillRectAdditive(target, rect.Intersection(Bounds(target)), color);
    });
}

void DDImage::DrawLinePlain(double startX, double startY, double endX, double endY,
                            const Color& color) {
    if (mVideoScreen) {
        return;
    }
    SurfaceRoad::DrawOnTarget(*this, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::DrawLinePlain(target, startX, startY, endX, endY, color);
    });
}

void DDImage::DrawLineAdditive(double startX, double startY, double endX, double endY,
                               const Color& color) {
    if (mVideoScreen) {
        return;
    }
    SurfaceRoad::DrawOnTarget(*this, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::DrawLineAdditive(target, startX, startY, endX, endY, color);
    });
}

// The one loop that still draws while the screen draws into video memory.
void DDImage::DrawLineAAPlain(double startX, double startY, double endX, double endY,
                              const Color& color) {
    SurfaceRoad::DrawOnTarget(*this, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::DrawLineAAPlain(target, startX, startY, endX, endY, color);
    });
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
        // The relock's result is not examined here: the blit has drawn.
        BlitSurfaceToSurface(
            surfaceSource, Platform::DisplayRect{x, y, srcRect.mWidth, srcRect.mHeight},
            Platform::DisplayRect{srcRect.mX, srcRect.mY, srcRect.mWidth, srcRect.mHeight});
        DropMemoryCopies();
        return;
    }
    if (volatileRoad) {
        // Straight from the ARGB pixels or the palette, without the caches.
        BlitFromSource(
            *this, *source, x, y, srcRect, false, [&] { return SurfaceRoad::ViewPixels(*source); },
            [&](const SurfaceDraw::SurfaceTarget& target, const SurfaceDraw::BlitSource& view,
                int dx, int dy,
                const Rect& src) { SurfaceDraw::BlitVolatile(target, view, dx, dy, src); });
        return;
    }
    BlitFromSource(
        *this, *source, x, y, srcRect, false,
        [&] {
            return nativeRoad ? SurfaceRoad::ViewSource(*source, *this, false)
                              : SurfaceRoad::ViewCopySource(*source, *this);
        },
        [&](const SurfaceDraw::SurfaceTarget& target, const SurfaceDraw::BlitSource& view, int dx,
            int dy, const Rect& src) {
            if (nativeRoad) {
                SurfaceDraw::BlitNative(target, view, dx, dy, src, color, false);
            } else {
                SurfaceDraw::BlitCopy(target, view, dx, dy, src);
            }
        });
}

void DDImage::BlitAdditive(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
    BlitNativeData(*this, image, x, y, srcRect, false, true,
                   [&](const SurfaceDraw::SurfaceTarget& target,
                       const SurfaceDraw::BlitSource& view, int dx, int dy, const Rect& src) {
                       SurfaceDraw::BlitAdditive(target, view, dx, dy, src, color, false);
                   });
}

void DDImage::BlitMirroredPlain(Image* image, int x, int y, const Rect& srcRect,
                                const Color& color) {
    BlitNativeData(*this, image, x, y, srcRect, true, false,
                   [&](const SurfaceDraw::SurfaceTarget& target,
                       const SurfaceDraw::BlitSource& view, int dx, int dy, const Rect& src) {
                       SurfaceDraw::BlitNative(target, view, dx, dy, src, color, true);
                   });
}

void DDImage::BlitMirroredAdditive(Image* image, int x, int y, const Rect& srcRect,
                                   const Color& color) {
    BlitNativeData(*this, image, x, y, srcRect, true, true,
                   [&](const SurfaceDraw::SurfaceTarget& target,
                       const SurfaceDraw::BlitSource& view, int dx, int dy, const Rect& src) {
                       SurfaceDraw::BlitAdditive(target, view, dx, dy, src, color, true);
                   });
}

bool DDImage::BlitSurfaceToSurface(DDImage* source, const Platform::DisplayRect& destRect,
                                   const Platform::DisplayRect& fromRect) {
    if (source == nullptr) {
        return true;
    }
    // Working copies of outside surfaces go into them before the hardware reads
    // or overwrites them.
    source->CommitToSurface();
    CommitToSurface();
    const Platform::SurfacePtr from = source->GetSurface();
    const Platform::SurfacePtr to = GetSurface();
    if (from == nullptr || to == nullptr) {
        return true;
    }
    const bool relock = mLockCount > 0;
    if (relock) {
        to->Unlock();
    }
    to->Blt(&destRect, *from, &fromRect, source->mHasTrans);
    if (relock) {
        mLockedSurfaceDesc = Platform::SurfaceLock{};
        return !Platform::Failed(to->Lock(mLockedSurfaceDesc));
    }
    return true;
}

}  // namespace Lumo
