/*
 * Draws the processor rasteriser's two calls on a memory canvas. DrawTriangles clips and describes
 * the texture as a SpanTexture, using one white texel when there is none. It settles colour and
 * blending once per call, then rasterises each three vertices as a triangle through
 * RasterizePolygonSW, with bilinear draws reading a SmoothedTexels cache kept in the texture's
 * derived slot. CopyTexels clips the source to the texture and the destination to the clip, then
 * copies, blends or tints each row with the active BlitRows kernels.
 */
#include "render/software/RowLoopRasterizer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "render/Color.h"
#include "render/Rect.h"
#include "render/TexVertex.h"
#include "render/blit/BlitRows.h"
#include "render/software/SmoothedTexels.h"
#include "render/software/TriangleRasterizer.h"
#include "render/software/TriangleSpans.h"

namespace Lumo {

namespace {

// Untextured triangles sample one white texel, which the colours multiply.
const uint32_t kWhiteTexel = 0xFFFFFFFFu;

// mMaxU and mMaxV are the last column and row in 16.16: a 64 x 32 texture gives 63 << 16 and 31 <<
// 16, and the white texel gives 0 both ways, so every position lands on it.
SpanTexture SpanTextureOf(const Platform::MemoryTexels* texture) {
    SpanTexture span;
    if (texture == nullptr) {
        span.mPixels = &kWhiteTexel;
        span.mWidth = 1;
        span.mHeight = 1;
    } else {
        span.mPixels = texture->argb;
        span.mWidth = texture->width;
        span.mHeight = texture->height;
    }
    span.mMaxU = (span.mWidth - 1) << 16;
    span.mMaxV = (span.mHeight - 1) << 16;
    return span;
}

// The smoothed texels kept with a texture that is drawn bilinear, made on its
// first such draw; null where the texture keeps nothing.
SmoothedTexels* SmoothedTexelsOf(const Platform::MemoryTexels& texture) {
    // Without a derived slot, bilinear draws keep nothing and weigh their taps every time.
    if (texture.derived == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Platform::DerivedTexels>& kept = *texture.derived;
    // The slot may hold some other derived kind; it is then replaced, and whatever it held is
    // destroyed.
    auto* smoothed = dynamic_cast<SmoothedTexels*>(kept.get());
    if (smoothed == nullptr) {
        auto made = std::make_unique<SmoothedTexels>();
        smoothed = made.get();
        kept = std::move(made);
    }
    return smoothed;
}

}  // namespace

void RowLoopRasterizer::DrawTriangles(const Platform::MemoryCanvas& canvas,
                                      const Platform::DisplayRect& clip,
                                      const Platform::DisplayRect& drawn,
                                      const Platform::MemoryTexels* texture,
                                      const Platform::RenderVertex* vertices, int count,
                                      bool additive, bool linear) {
    const Platform::DisplayRect changed = drawn.Intersect(clip);
    // Nothing is drawn when the drawn area misses the clip, there are fewer than three vertices,
    // or a texture has no texels.
    if (changed.IsEmpty() || count < 3 || (texture != nullptr && texture->argb == nullptr)) {
        return;
    }
    SpanTexture span = SpanTextureOf(texture);
    if (linear && texture != nullptr) {
        span.mSmoothed = SmoothedTexelsOf(*texture);
    }
    const RasterTarget target{canvas.pixels, canvas.pitchPixels * 4, kRasterFormat888};
    const Rect area(clip.x, clip.y, clip.width, clip.height);
    const Rect changedArea(changed.x, changed.y, changed.width, changed.height);
    RasterOptions options;
    // Linear filtering needs a texture; untextured draws sample the white texel nearest.
    options.mLinearFiltering = linear && texture != nullptr;
    options.mAdditive = additive;
    options.mSourceTranslucent = texture != nullptr && !texture->opaque;
    // A call in one colour tints every texel by it; otherwise each corner's
    // colour is walked across the triangle. A vertex colour of 0 stands for
    // the drawing colour there, so that is 0 too.
    const uint32_t first = vertices[0].color;
    const bool oneColour = std::all_of(vertices, vertices + count,
                                       [first](const auto& v) { return v.color == first; });
    options.mVertexColors = !oneColour;
    // Example: a colour of 0x80FF0000 gives Color(255, 0, 0, 128), the alpha taken from the top
    // byte.
    const Color color =
        oneColour
            ? Color(static_cast<int>((first >> 16) & 0xFF), static_cast<int>((first >> 8) & 0xFF),
                    static_cast<int>(first & 0xFF), static_cast<int>(first >> 24))
            : Color(0, 0, 0, 0);
    // A trailing one or two vertices that make no whole triangle are skipped: count 7 draws two
    // triangles.
    for (int i = 0; i + 2 < count; i += 3) {
        TexVertex triangle[3];
        for (int corner = 0; corner < 3; ++corner) {
            const Platform::RenderVertex& v = vertices[i + corner];
            triangle[corner] = TexVertex(v.x, v.y, v.u, v.v, v.color);
        }
        RasterizePolygonSW(area, changedArea, color, triangle, 3, &span, target, options);
    }
}

void RowLoopRasterizer::CopyTexels(const Platform::MemoryCanvas& canvas,
                                   const Platform::DisplayRect& clip,
                                   const Platform::MemoryTexels& texture,
                                   const Platform::DisplayRect& source, int x, int y, uint32_t argb,
                                   bool solid) {
    // Example: source (-2, 0, 10, 4) on an 8 x 8 texture leaves (0, 0, 8, 4), drawn from x + 2 so
    // each texel stays on its pixel.
    const Platform::DisplayRect inTexture =
        source.Intersect(Platform::DisplayRect{0, 0, texture.width, texture.height});
    const Platform::DisplayRect drawn =
        Platform::DisplayRect{x + inTexture.x - source.x, y + inTexture.y - source.y,
                              inTexture.width, inTexture.height}
            .Intersect(clip);
    if (drawn.IsEmpty() || texture.argb == nullptr) {
        return;
    }
    const BlitRows::Kernels& rows = BlitRows::Active();
    // Only exact opaque white skips the tint; with solid also set, rows are copied without
    // blending.
    const bool white = argb == 0xFFFFFFFFu;
    const BlitRows::Tint tint{argb >> 24, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
    for (int row = drawn.y; row < drawn.y + drawn.height; ++row) {
        uint32_t* dest = canvas.pixels + static_cast<size_t>(row) * canvas.pitchPixels + drawn.x;
        // Pixel (drawn.x, row) reads texel (source.x + drawn.x - x, source.y + row - y), undoing
        // the placement; the row offset is computed in size_t.
        const uint32_t* from = texture.argb +
                               static_cast<size_t>(source.y + row - y) * texture.width +
                               (source.x + drawn.x - x);
        if (white && solid) {
            rows.mCopy(dest, from, drawn.width);
        } else if (white) {
            rows.mBlendOpaqueWhite(dest, from, drawn.width);
        } else {
            rows.mOverTinted(dest, from, drawn.width, tint);
        }
    }
}

}  // namespace Lumo
