#pragma once

// What the surface image's drawing on the surface road shares: opening the
// locked surface as a loop target, viewing a source for the blit loops and
// keeping rectangles inside both pictures.

#include "render/DDImage.h"
#include "render/NativeDisplay.h"
#include "render/surface/SurfaceLoops.h"

namespace Lumo {
namespace SurfaceRoad {

// Locks the image's surface and describes it for the loops. False when the
// lock fails (nothing drawn, memory forms kept) or the surface is neither 16
// nor 32 bits (unlocked again and the memory forms dropped, as after drawing).
bool OpenTarget(DDImage& image, SurfaceDraw::SurfaceTarget& target);
// Unlocks and drops the memory forms: the surface now holds the picture.
void CloseTarget(DDImage& image);

// Opens the image's surface as a loop target, lets draw paint it and closes
// it again; nothing is drawn when the target cannot be opened.
template <typename Draw>
void DrawOnTarget(DDImage& image, Draw draw) {
    SurfaceDraw::SurfaceTarget target;
    if (!OpenTarget(image, target)) {
        return;
    }
    draw(static_cast<const SurfaceDraw::SurfaceTarget&>(target));
    CloseTarget(image);
}

// The image can be drawn on the surface road: it has a display and a surface
// can be had for it (made now when missing).
bool HasSurfaceRoad(DDImage& image);

// The display runs in 3D.
bool Display3D(const DDImage& image);

// The source as the loops read it, with the alpha or additive run table, for
// drawing on dest (native words in the layout of dest's display).
SurfaceDraw::BlitSource ViewSource(MemoryImage& source, const DDImage& dest, bool additiveRuns);
// As ViewSource, with the 16-bit copy of the native words on a 16-bit display,
// for the opaque blit's whole-row copies.
SurfaceDraw::BlitSource ViewCopySource(MemoryImage& source, const DDImage& dest);
// The same two views for a display given by its format alone (benchmarks and
// tools draw into plain memory laid out as the display's surfaces).
SurfaceDraw::BlitSource ViewSource(MemoryImage& source, const NativeDisplay* display,
                                   bool additiveRuns);
SurfaceDraw::BlitSource ViewCopySource(MemoryImage& source, const NativeDisplay* display);
// The source's own pixels without the caches: its palette and index bytes, or
// its ARGB pixels, for sources that change too often to cache.
SurfaceDraw::BlitSource ViewPixels(MemoryImage& source);

// Cuts the blit of srcRect to (x, y) to what lies inside both the source and
// the destination; mirrored blits cut the opposite side of the source. False
// when nothing is left.
bool ClipBlit(int& x, int& y, Rect& srcRect, int destWidth, int destHeight, int sourceWidth,
              int sourceHeight, bool mirrored);

}  // namespace SurfaceRoad
}  // namespace Lumo
