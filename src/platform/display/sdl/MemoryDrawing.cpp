#include "platform/display/sdl/MemoryDrawing.h"

#include <algorithm>
#include <cstdint>

#include "platform/display/sdl/SdlQuads.h"

namespace Lumo::Platform {

namespace {

// x times y over 255, rounded as SDL's blenders do.
uint32_t MultiplyChannel(uint32_t x, uint32_t y) {
    const uint32_t product = x * y + 1;
    return (product + (product >> 8)) >> 8;
}

// One pixel of a line: the colour over the pixel by its alpha, or added.
uint32_t BlendPixel(uint32_t pixel, uint32_t argb, bool additive) {
    const uint32_t alpha = argb >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t source = MultiplyChannel((argb >> shift) & 0xFF, alpha);
        const uint32_t dest = (pixel >> shift) & 0xFF;
        const uint32_t channel =
            additive ? std::min(dest + source, 255u) : MultiplyChannel(dest, 255 - alpha) + source;
        out |= channel << shift;
    }
    return out;
}

void Fill(const MemoryCanvas& canvas, const DisplayRect& rect, uint32_t argb) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        uint32_t* row = canvas.pixels + static_cast<size_t>(y) * canvas.pitchPixels;
        std::fill(row + rect.x, row + rect.x + rect.width, argb & 0xFFFFFFu);
    }
}

}  // namespace

DisplayResult MemoryDrawer::Execute(const RecordedDraw& draw, const RenderVertex* vertices,
                                    const SdlTexture* texture, const DisplayRect* area,
                                    const MemoryCanvas& canvas) {
    const DisplayRect whole{0, 0, canvas.width, canvas.height};
    if (draw.isClear) {
        // A clear fills the whole target whatever the clip; inside an area it
        // replaces what is there.
        Fill(canvas, area != nullptr ? area->Intersect(whole) : whole, draw.clearColor);
        return DisplayError::kOk;
    }
    // The call's own clip, which cuts its triangles, and the pixels it may
    // change this time.
    const DisplayRect callClip = draw.hasClip ? whole.Intersect(draw.clip) : whole;
    const DisplayRect clip = area != nullptr ? callClip.Intersect(*area) : callClip;
    if (clip.IsEmpty()) {
        return DisplayError::kOk;
    }
    const int count = static_cast<int>(draw.vertexCount);
    if (draw.primitive == Primitive::LineStrip) {
        DrawLines(canvas, clip, vertices, count, draw.additive);
        return DisplayError::kOk;
    }
    AlignedCopy copy{};
    const bool aligned = texture != nullptr && draw.primitive == Primitive::TriangleStrip &&
                         count == 4 &&
                         FindAlignedCopy(texture->Width(), texture->Height(), vertices, true, copy);
    if (aligned && SamplesTexelForTexel(copy, draw.linear) && !draw.additive) {
        CopyByOpacity(canvas, clip, *texture, copy, vertices[0].color);
        return DisplayError::kOk;
    }
    // Stretched, turned and freely mapped pictures, and pictures between
    // pixels, are smoothed when asked; a mirrored copy of the picture's own
    // size with its corners on pixel edges samples every texel at its centre,
    // where smoothing changes nothing, so it takes the nearest one through
    // the cheaper rows.
    const bool ownSizeOnPixels = aligned && copy.onPixelEdges &&
                                 copy.dst.w == static_cast<float>(copy.src.w) &&
                                 copy.dst.h == static_cast<float>(copy.src.h);
    DrawTriangles(canvas, callClip, clip, draw, vertices, texture, draw.linear && !ownSizeOnPixels);
    return DisplayError::kOk;
}

// Clear blocks of the picture change nothing and are left out; solid ones
// are copied by the plain loops.
void MemoryDrawer::CopyByOpacity(const MemoryCanvas& canvas, const DisplayRect& clip,
                                 const SdlTexture& texture, const AlignedCopy& copy,
                                 uint32_t argb) {
    const MemoryTexels texels = texture.Texels();
    texture.Opacity().Split(DisplayRect{copy.src.x, copy.src.y, copy.src.w, copy.src.h}, mPieces);
    for (const OpacityMap::Piece& piece : mPieces) {
        mRasterizer.CopyTexels(canvas, clip, texels, piece.rect,
                               static_cast<int>(copy.dst.x) + piece.rect.x - copy.src.x,
                               static_cast<int>(copy.dst.y) + piece.rect.y - copy.src.y, argb,
                               piece.coverage == OpacityMap::Coverage::Solid);
    }
}

void MemoryDrawer::DrawLines(const MemoryCanvas& canvas, const DisplayRect& clip,
                             const RenderVertex* vertices, int count, bool additive) {
    mPoints.clear();
    for (int i = 0; i + 1 < count; ++i) {
        AppendSegmentPixels(vertices[i], vertices[i + 1], mPoints);
    }
    const uint32_t color = count > 0 ? vertices[0].color : 0;
    for (const SDL_Point& point : mPoints) {
        if (point.x < clip.x || point.y < clip.y || point.x >= clip.x + clip.width ||
            point.y >= clip.y + clip.height) {
            continue;
        }
        uint32_t& pixel =
            canvas.pixels[static_cast<size_t>(point.y) * canvas.pitchPixels + point.x];
        pixel = BlendPixel(pixel, color, additive);
    }
}

void MemoryDrawer::DrawTriangles(const MemoryCanvas& canvas, const DisplayRect& clip,
                                 const DisplayRect& drawn, const RecordedDraw& draw,
                                 const RenderVertex* vertices, const SdlTexture* texture,
                                 bool linear) {
    const int count = static_cast<int>(draw.vertexCount);
    mTriangles.clear();
    switch (draw.primitive) {
        case Primitive::TriangleList:
            mTriangles.assign(vertices, vertices + count - count % 3);
            break;
        case Primitive::TriangleStrip:
            for (int i = 0; i + 2 < count; ++i) {
                mTriangles.insert(mTriangles.end(),
                                  {vertices[i], vertices[i + 1], vertices[i + 2]});
            }
            break;
        case Primitive::TriangleFan:
            for (int i = 1; i + 1 < count; ++i) {
                mTriangles.insert(mTriangles.end(), {vertices[0], vertices[i], vertices[i + 1]});
            }
            break;
        case Primitive::LineStrip:
            break;
    }
    if (mTriangles.empty()) {
        return;
    }
    const MemoryTexels texels = texture != nullptr ? texture->Texels() : MemoryTexels{};
    mRasterizer.DrawTriangles(canvas, clip, drawn, texture != nullptr ? &texels : nullptr,
                              mTriangles.data(), static_cast<int>(mTriangles.size()), draw.additive,
                              linear);
}

}  // namespace Lumo::Platform
