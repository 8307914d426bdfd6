#pragma once

// The per-pixel loops of the surface road: fills, lines, blits, the rotated
// bilinear blit, the nearest-pixel stretch, coverage spans and the rasteriser
// hand-over, each written straight into a locked 16- or 32-bit surface in the
// surface's own layout. The surface image chooses the road and locks; these
// functions only draw. Rectangles and positions arrive clipped to the target
// (the drawing context clips, the surface image checks), except where a loop
// says it clips for itself.

#include <cstdint>

#include "render/Color.h"
#include "render/Matrix.h"
#include "render/Rect.h"
#include "render/TexVertex.h"
#include "render/surface/SurfaceTarget.h"

namespace Lumo {
namespace SurfaceDraw {

// The source of a blit as the surface loops read it. Native words carry the
// alpha in the top byte and below it the colour premultiplied by
// (alpha + 1) / 256 in the display's layout; with palette indices, the native
// words and the palette are tables of 256 entries indexed by them.
struct BlitSource {
    int mWidth = 0;  // row length of every per-pixel form
    int mHeight = 0;
    const uint32_t* mNative = nullptr;
    // The native words' low halves at 16 bits (opaque copies only), or null.
    const uint16_t* mNative16 = nullptr;
    const uint8_t* mRunLengths = nullptr;  // alpha or additive runs, per the loop
    const uint8_t* mIndices = nullptr;     // palette indices, or null
    const uint32_t* mPalette = nullptr;    // straight ARGB palette (with mIndices)
    const uint32_t* mArgb = nullptr;       // straight ARGB pixels (without mIndices)
    bool mHasTrans = false;

    uint32_t NativeAt(size_t i) const { return mIndices ? mNative[mIndices[i]] : mNative[i]; }
    uint32_t ArgbAt(size_t i) const { return mIndices ? mPalette[mIndices[i]] : mArgb[i]; }
};

// ---- Fills and lines ----
void FillRectPlain(const SurfaceTarget& target, const Rect& rect, const Color& color);
void FillRectAdditive(const SurfaceTarget& target, const Rect& rect, const Color& color);
// Lines that are neither horizontal nor vertical (those are fills).
void DrawLinePlain(const SurfaceTarget& target, double x1, double y1, double x2, double y2,
                   const Color& color);
void DrawLineAdditive(const SurfaceTarget& target, double x1, double y1, double x2, double y2,
                      const Color& color);
void DrawLineAAPlain(const SurfaceTarget& target, double x1, double y1, double x2, double y2,
                     const Color& color);

// Coverage-weighted spans: each pixel of the spans mixes in the colour by its
// coverage byte. Spans and pixels outside the target or the coverage map are
// skipped.
void FillSpansCovered(const SurfaceTarget& target, const Span* spans, int numSpans,
                      const Color& color, const uint8_t* coverage, int coverX, int coverY,
                      int coverPitch, int coverHeight);

// ---- Blits of a source rectangle (sx, sy, w, h) to (x, y) ----
// Every pixel blended by its own straight alpha from the ARGB or palette form
// (sources that change too often to keep native data).
void BlitVolatile(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                  const Rect& srcRect);
// Native data walked by the alpha run-length table; opaque runs copy, transparent
// runs skip. mirrored: each row is written from its right end leftwards.
void BlitNative(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                const Rect& srcRect, const Color& color, bool mirrored);
// Native words copied; with transparency, pixels of alpha 0 are skipped.
void BlitCopy(const SurfaceTarget& target, const BlitSource& source, int x, int y,
              const Rect& srcRect);
// Native data walked by the additive run-length table, added with saturation.
void BlitAdditive(const SurfaceTarget& target, const BlitSource& source, int x, int y,
                  const Rect& srcRect, const Color& color, bool mirrored);

// ---- Rotated bilinear blit ----
// The source's straight ARGB pixels (or indices and palette) and the clipped
// destination area of the rotated source rectangle. Samples never leave the
// source rectangle.
void BlitRotated(const SurfaceTarget& target, const BlitSource& source, const Rect& srcRect,
                 const TRectD& destArea, float x, float y, float centerX, float centerY,
                 double angle, const Color& color, int drawMode);

// ---- Nearest-pixel stretch ----
// clippedDest is the destination area left after clipping, srcArea the part of
// the source that maps onto it, in absolute source coordinates. The source is
// read through its native words. mirrored: each row is written from its right end.
void StretchNearest(const SurfaceTarget& target, const BlitSource& source, const Rect& clippedDest,
                    const TRectD& srcArea, const Color& color, int drawMode, bool mirrored);

// ---- Matrix blits and textured triangles through the software rasteriser ----
// The source is a straight-ARGB picture; the target's 16-bit layouts other than
// 5-6-5 and 5-5-5 draw nothing. Always drawn in the normal mode.
struct TextureSource {
    const uint32_t* mPixels = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    bool mTranslucent = false;  // has alpha or transparent pixels
};
void DrawTransformed(const SurfaceTarget& target, const TextureSource& source, float x, float y,
                     const Matrix3& matrix, const Rect& clipRect, const Color& color,
                     const Rect& srcRect, bool linearFilter);
void DrawTexturedTriangles(const SurfaceTarget& target, const TextureSource& source,
                           const TexVertex (*triangles)[3], int numTriangles, const Rect& clipRect,
                           const Color& color, float tx, float ty, bool linearFilter);

}  // namespace SurfaceDraw
}  // namespace Lumo
