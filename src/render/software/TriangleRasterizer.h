#pragma once

#include <cstdint>

#include "render/Color.h"
#include "render/Rect.h"
#include "render/TexVertex.h"
#include "render/software/TriangleSpans.h"

namespace Lumo {

// Destination pixel layouts the rasteriser knows.
enum RasterFormat : int {
    kRasterFormat8888 = 0x8888,  // ARGB with a meaningful alpha byte
    kRasterFormat888 = 0x888,    // 32-bit with the alpha byte ignored (opaque destination)
    kRasterFormat565 = 0x565,
    kRasterFormat555 = 0x555,
};

// Where and how a polygon is drawn.
struct RasterTarget {
    uint32_t* mPixels = nullptr;
    int mRowBytes = 0;
    int mFormat = kRasterFormat8888;
};

struct RasterOptions {
    bool mLinearFiltering = false;
    // The vertices' own colours multiply the texels; a vertex colour of 0 stands
    // for the drawing colour.
    bool mVertexColors = false;
    bool mAdditive = false;
    // The source has alpha or transparent pixels, so it must be blended.
    bool mSourceTranslucent = false;
};

// Sutherland-Hodgman clip of a convex polygon against left <= x <= right and
// top <= y <= bottom, in that order of planes. New vertices interpolate position,
// texture position and each colour channel. Returns the vertex count written to
// out (room for count + 4), 0 when fewer than three vertices remain.
int ClipPolygonToRect(const TexVertex* in, int count, float left, float top, float right,
                      float bottom, TexVertex* out);

// Clips a convex polygon to low <= u <= high the same way; out has room for
// count + 2 vertices.
int ClipPolygonToURange(const TexVertex* in, int count, float low, float high, TexVertex* out);

// Draws the vertices as a triangle strip, each triangle clipped to the clip
// rectangle (which lies inside the target) and handed to the span routine that
// matches the options; no pixel outside the clip rectangle is touched. A null
// texture draws nothing (no flat-shaded routines exist).
void RasterizePolygonSW(const Rect& clip, const Color& color, const TexVertex* vertices, int count,
                        const SpanTexture* texture, const RasterTarget& target,
                        const RasterOptions& options);

// The same, clipped to `clip` as above, but writing only the pixels inside
// `drawn`, each exactly as drawing inside all of `clip` writes it: a picture
// drawn once whole can be drawn again over any part of it alone.
void RasterizePolygonSW(const Rect& clip, const Rect& drawn, const Color& color,
                        const TexVertex* vertices, int count, const SpanTexture* texture,
                        const RasterTarget& target, const RasterOptions& options);

// Index into TriangleSpanTable for the given combination.
int TriangleSpanIndex(bool textured, bool blended, bool vertexColors, bool tinted, bool linear,
                      bool additive, int format);

}  // namespace Lumo
