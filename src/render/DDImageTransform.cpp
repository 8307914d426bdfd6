// The surface image's rotated, stretched, matrix, triangle and covered-span
// drawing on the surface road (the image is not the 3D screen), and the 3D
// screen's covered spans through a temporary image.
#include <algorithm>
#include <climits>
#include <vector>

#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/surface/SurfaceLoops.h"
#include "render/surface/SurfaceRoad.h"

namespace Lumo {

namespace {

// The rotated loops draw only into surfaces that show every pixel as it is.
bool OwnLoopsAllowed(const DDImage& image) {
    // The exact opposite of the fill road's test in DDImageDraw.cpp. Transparency keeps the
    // surface road only when the key comes from the top-left pixel; alpha, drawing to bits or a
    // display in 3D always send the rotated blit to memory.
    return !image.mDrawToBits && !image.mHasAlpha && (!image.mHasTrans || image.mKeyFromTopLeft) &&
           !SurfaceRoad::Display3D(image);
}

// Written as x <= width - w rather than x + w <= width, so large values cannot overflow the sum.
// Example: width 100, x 90: w 10 gives 90 <= 90 and passes; w 11 gives 90 <= 89 and fails. An
// empty rectangle at x = width passes.
bool InsidePicture(const Rect& r, int width, int height) {
    return r.mX >= 0 && r.mY >= 0 && r.mWidth >= 0 && r.mHeight >= 0 && r.mX <= width - r.mWidth &&
           r.mY <= height - r.mHeight;
}

// The nearest-pixel stretch of the source's native data into the clipped
// destination rectangle.
void StretchOnSurface(DDImage& dest, MemoryImage& source, const Rect& clipped, const TRectD& area,
                      const Color& color, int drawMode, bool mirrored) {
    // The flags are brought up to date before the view is taken, so the view and the stretch loop
    // see the source's current alpha and transparency.
    source.UpdateTransparencyFlags();
    const SurfaceDraw::BlitSource view = SurfaceRoad::ViewSource(source, dest, false);
    SurfaceRoad::DrawOnTarget(dest, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::StretchNearest(target, view, clipped, area, color, drawMode, mirrored);
    });
}

// The rasteriser reads the source's memory pixels through AccessPixels, not its surface, together
// with its size.
SurfaceDraw::TextureSource TextureOf(MemoryImage& source) {
    source.UpdateTransparencyFlags();
    SurfaceDraw::TextureSource texture;
    texture.mPixels = source.AccessPixels();
    texture.mWidth = source.mWidth;
    texture.mHeight = source.mHeight;
    // A colour key alone also marks the texture translucent, exactly as partial alpha does.
    texture.mTranslucent = source.mHasAlpha || source.mHasTrans;
    return texture;
}

// The rasteriser's drawing of a memory-image source on the locked surface; any
// other source draws nothing.
template <typename Draw>
void RasteriseOnSurface(DDImage& dest, Image* image, Draw draw) {
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        return;
    }
    // The source is marked drawn before the lock is taken, whatever the draw then does.
    source->mDrawn = true;
    const SurfaceDraw::TextureSource texture = TextureOf(*source);
    SurfaceRoad::DrawOnTarget(
        dest, [&](const SurfaceDraw::SurfaceTarget& target) { draw(target, texture); });
}

}  // namespace

// Draws into the surface only when the image shows every pixel as it is and has a surface road.
// Otherwise the memory image's code draws. Nothing is drawn when the rotated bounds miss the clip,
// or when the source rectangle leaves the source picture. A source that is not a memory image
// draws nothing, but it still drops this image's memory forms.
void DDImage::BlitRotatedOnSurface(Image* image, float x, float y, const Rect& srcRect,
                                   const Rect& clipRect, const Color& color, int drawMode,
                                   double angle, float centerX, float centerY) {
    UpdateTransparencyFlags();
    if (!OwnLoopsAllowed(*this) || !SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::BlitRotated(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX,
                                 centerY);
        return;
    }
    if (image != nullptr) {
        image->mDrawn = true;
    }
    // The clip is first cut to this picture. ClipRotatedBounds then fills area with the
    // destination bounds of the rotated source, in doubles.
    TRectD area;
    if (!ClipRotatedBounds(srcRect, x, y, centerX, centerY, angle,
                           clipRect.Intersection(Rect(0, 0, mWidth, mHeight)), area)) {
        return;
    }
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        DropMemoryCopies();
        return;
    }
    // A source rectangle reaching outside the picture would sample past it.
    if (!InsidePicture(srcRect, source->mWidth, source->mHeight)) {
        return;
    }
    source->UpdateTransparencyFlags();
    // Reads the ARGB pixels or the palette directly, as the volatile blit does, not the native
    // data with its run tables.
    const SurfaceDraw::BlitSource view = SurfaceRoad::ViewPixels(*source);
    SurfaceRoad::DrawOnTarget(*this, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::BlitRotated(target, view, srcRect, area, x, y, centerX, centerY, angle, color,
                                 drawMode);
    });
}

// Only a smoothed (non-quick) stretch is sent to memory for a destination with alpha,
// transparency, drawing to bits, a display in 3D or a source that is not a memory image. A quick
// stretch takes the surface road whenever one exists. Example: quick true with mHasAlpha true
// still stretches on the surface.
void DDImage::BlitStretchedOnSurface(Image* image, const Rect& destRect, const Rect& srcRect,
                                     const Rect& clipRect, const Color& color, int drawMode,
                                     bool quick) {
    UpdateTransparencyFlags();
    auto* source = dynamic_cast<MemoryImage*>(image);
    const bool filteredInMemory = !quick && (mDrawToBits || mHasAlpha || mHasTrans ||
                                             SurfaceRoad::Display3D(*this) || source == nullptr);
    if (filteredInMemory || !SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::BlitStretched(image, destRect, srcRect, clipRect, color, drawMode, quick);
        return;
    }
    if (image != nullptr) {
        image->mDrawn = true;
    }
    // ClipStretchRects gives clipped, the integer destination area, and area, the source region in
    // doubles that maps onto it.
    Rect clipped;
    TRectD area;
    if (!ClipStretchRects(destRect, srcRect, clipRect.Intersection(Rect(0, 0, mWidth, mHeight)),
                          clipped, area)) {
        return;
    }

    // source is not null here, because a null source with quick false already took the memory road
    // above. The temporary picture is exactly the clipped size. BlitOnSurface chooses its own road
    // for it.
    if (!quick) {
        // Smoothed into a temporary picture, then blitted with the colour and mode.
        MemoryImage smoothed(mApp);
        smoothed.SetSize(clipped.mWidth, clipped.mHeight);
        smoothed.StretchBlitSmooth(source, Rect(0, 0, clipped.mWidth, clipped.mHeight), area);
        BlitOnSurface(&smoothed, clipped.mX, clipped.mY,
                      Rect(0, 0, clipped.mWidth, clipped.mHeight), color, drawMode);
        DropMemoryCopies();
        return;
    }

    // A surface image is also a memory image, so this branch needs no test of source.
    auto* surfaceSource = dynamic_cast<DDImage*>(image);
    if (surfaceSource != nullptr && color == Color::White && drawMode == DRAWMODE_NORMAL &&
        !surfaceSource->mHasAlpha && surfaceSource->GetSurface() != nullptr) {
        // Plain opaque stretches are left to the display's stretching blit.
        const int left = static_cast<int>(area.mX);
        // The fractional source area is truncated at both edges. Example: mX 2.5, mWidth 10.25
        // gives left 2 and right int(12.75) = 12, so the width is 10.
        const int top = static_cast<int>(area.mY);
        const Platform::DisplayRect fromArea{left, top,
                                             static_cast<int>(area.mX + area.mWidth) - left,
                                             static_cast<int>(area.mY + area.mHeight) - top};
        // BlitSurfaceToSurface is false only when the surface cannot be locked again after the
        // blit. The memory forms are then kept.
        if (BlitSurfaceToSurface(
                surfaceSource,
                Platform::DisplayRect{clipped.mX, clipped.mY, clipped.mWidth, clipped.mHeight},
                fromArea)) {
            DropMemoryCopies();
        }
        return;
    }

    // Only a quick stretch from a source that is not a memory image reaches this.
    if (source == nullptr) {
        DropMemoryCopies();
        return;
    }
    StretchOnSurface(*this, *source, clipped, area, color, drawMode, false);
}

// Unlike the plain stretch, this road does not test this image's alpha or transparency. The memory
// road is always asked for the quick stretch.
void DDImage::BlitStretchedMirroredOnSurface(Image* image, const Rect& destRect,
                                             const Rect& srcRect, const Rect& clipRect,
                                             const Color& color, int drawMode) {
    UpdateTransparencyFlags();
    if (!SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::BlitStretchedMirrored(image, destRect, srcRect, clipRect, color, drawMode,
                                           true);
        return;
    }
    if (image != nullptr) {
        image->mDrawn = true;
    }
    Rect clipped;
    TRectD area;
    if (!ClipStretchRectsMirrored(
            destRect, srcRect, clipRect.Intersection(Rect(0, 0, mWidth, mHeight)), clipped, area)) {
        return;
    }
    auto* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr) {
        DropMemoryCopies();
        return;
    }
    StretchOnSurface(*this, *source, clipped, area, color, drawMode, true);
}

// Any source that is not a memory image draws nothing on the surface road.
void DDImage::BlitTransformedOnSurface(Image* image, float x, float y, const Matrix3& matrix,
                                       const Rect& clipRect, const Color& color, int drawMode,
                                       const Rect& srcRect, bool linearFilter) {
    if (!SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::BlitTransformed(image, x, y, matrix, clipRect, color, drawMode, srcRect,
                                     linearFilter);
        return;
    }
    RasteriseOnSurface(
        *this, image,
        [&](const SurfaceDraw::SurfaceTarget& target, const SurfaceDraw::TextureSource& texture) {
            SurfaceDraw::DrawTransformed(target, texture, x, y, matrix, clipRect, color, srcRect,
                                         linearFilter);
        });
}

void DDImage::DrawTexturedTrianglesOnSurface(Image* image, const TexVertex (*triangles)[3],
                                             int numTriangles, const Rect& clipRect,
                                             const Color& color, int drawMode, float tx, float ty,
                                             bool linearFilter) {
    if (!SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::DrawTexturedTriangles(image, triangles, numTriangles, clipRect, color,
                                           drawMode, tx, ty, linearFilter);
        return;
    }
    RasteriseOnSurface(
        *this, image,
        [&](const SurfaceDraw::SurfaceTarget& target, const SurfaceDraw::TextureSource& texture) {
            SurfaceDraw::DrawTexturedTriangles(target, texture, triangles, numTriangles, clipRect,
                                               color, tx, ty, linearFilter);
        });
}

// An empty span list returns before any road is chosen, so the memory image's code is not called
// either. drawMode reaches only the memory road; the surface loop takes none.
void DDImage::FillSpansCoveredOnSurface(const Span* spans, int numSpans, const Color& color,
                                        int drawMode, const uint8_t* coverage, int coverX,
                                        int coverY, int coverPitch, int coverHeight) {
    if (numSpans <= 0) {
        return;
    }
    if (!SurfaceRoad::HasSurfaceRoad(*this)) {
        MemoryImage::FillSpansCovered(spans, numSpans, color, drawMode, coverage, coverX, coverY,
                                      coverPitch, coverHeight);
        return;
    }
    SurfaceRoad::DrawOnTarget(*this, [&](const SurfaceDraw::SurfaceTarget& target) {
        SurfaceDraw::FillSpansCovered(target, spans, numSpans, color, coverage, coverX, coverY,
                                      coverPitch, coverHeight);
    });
}

void DDImage::FillSpansCoveredOn3DScreen(const Span* spans, int numSpans, const Color& color,
                                         int drawMode, const uint8_t* coverage, int coverX,
                                         int coverY, int coverPitch, int coverHeight) {
    if (numSpans <= 0 || spans == nullptr) {
        return;
    }
    // Each span is one row at mY, covering mX through mX + mWidth - 1. Example: spans (x 10, y 3,
    // w 5) and (x 8, y 4, w 2) give minX 8, maxX 14, width 7, minY 3, maxY 4, height 2.
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (int i = 0; i < numSpans; ++i) {
        minX = std::min(minX, spans[i].mX);
        maxX = std::max(maxX, spans[i].mX + spans[i].mWidth - 1);
        minY = std::min(minY, spans[i].mY);
        maxY = std::max(maxY, spans[i].mY);
    }
    // A span of width 0 makes maxX - minX + 1 equal to 0. The image is kept at least one pixel
    // wide.
    const int width = std::max(1, maxX - minX + 1);
    const int height = maxY - minY + 1;
    // The spans move to the temporary image's corner in a copy: the caller's
    // array stays as it was given.
    std::vector<Span> moved(spans, spans + numSpans);
    for (Span& span : moved) {
        span.mX -= minX;
        span.mY -= minY;
    }
    MemoryImage covered(mApp);
    covered.SetSize(width, height);
    // The coverage origin is shifted by the same offset as the spans, so each span still reads the
    // same coverage bytes.
    covered.FillSpansCovered(moved.data(), numSpans, color, drawMode, coverage, coverX - minX,
                             coverY - minY, coverPitch, coverHeight);
    // The colour is already in the covered pixels, so the blit passes white. drawMode is applied
    // both in the fill above and in this blit.
    Blit(&covered, minX, minY, Rect(0, 0, width, height), Color::White, drawMode);
    // The renderer made a texture for the temporary picture; it must not
    // outlive the picture.
    if (mDDInterface != nullptr) {
        mDDInterface->DropImageTextures(&covered);
    }
}

}  // namespace Lumo
