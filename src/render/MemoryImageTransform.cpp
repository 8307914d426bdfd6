// The memory image's drawing at float positions, rotated, and through a matrix
// or as textured triangles. The rotated blit is bilinear in 16.16 fixed point
// (its row loops are in software/SpanRows);
// the matrix blit and the triangles go through the software triangle rasteriser.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/MemoryImage.h"
#include "render/software/RasterGeometry.h"
#include "render/software/SpanRows.h"
#include "render/software/TriangleRasterizer.h"

namespace Lumo {
namespace {

// The clip rectangle cut to the destination itself, so no caller's clip can
// make a loop write outside the pixels.
Rect ClipToImage(const Rect& clipRect, int width, int height) {
    return clipRect.Intersection(Rect(0, 0, width, height));
}

// The right and bottom tests subtract the rectangle's size from the image's size rather than
// adding it to the position, so once the size is checked non-negative no int sum can overflow.
bool LiesInsideImage(const Rect& r, int width, int height) {
    return r.mX >= 0 && r.mY >= 0 && r.mWidth >= 0 && r.mHeight >= 0 && r.mX <= width - r.mWidth &&
           r.mY <= height - r.mHeight;
}

// Narrows [first, last] to the columns whose sample position (start + i x step,
// 16.16) keeps its 2 x 2 neighbourhood inside [0, size). The far limit of a
// decreasing axis differs: 32767 horizontally, 0 vertically. False when the row
// has no valid sample.
bool LimitSpan(int64_t start, int64_t step, int64_t size, int64_t decreasingLimit, int64_t& first,
               int64_t& last) {
    // Integer division truncates toward zero. Example for a rising axis: start 0, step 65536, size
    // 10 gives first = 1 and last = (655360 - 98303) / 65536 = 8, so samples 1.0 to 8.0 keep their
    // right neighbour below 10.
    if (step > 0) {
        if ((start >> 16) >= size - 1) {
            return false;
        }
        first = std::max<int64_t>(first, (65536 - start) / step);
        last = std::min<int64_t>(last, (size * 65536 - start - 98303) / step);
    } else if (step < 0) {
        if (start < 0) {
            return false;
        }
        // Example for a falling axis: start 5.0 (327680), step -65536, size 10. first is -2, so it
        // stays 0. last is 294913 / 65536 = 4 horizontally, so the lowest sample is 1.0.
        // Vertically it is 327680 / 65536 = 5, so the lowest row is 0.
        first = std::max<int64_t>(first, (size * 65536 - start - 163839) / step);
        last = std::min<int64_t>(last, (decreasingLimit - start) / step);
    } else if (start < 0 || start >= (size - 1) * 65536) {
        return false;
    }
    return true;
}

// Walks the rows of the rotated box: each row's first sample position and its
// step are worked out once, the row is cut to the samples whose neighbourhood
// lies inside the source rectangle, and drawRow(out, count, u, v) draws it with
// (u, v) relative to the source rectangle's corner.
template <typename DrawRow>
void DrawRotatedRows(uint32_t* dest, int destWidth, const Rect& srcRect, const TRectD& box, float x,
                     float y, float centerX, float centerY, double c, double s,
                     const DrawRow& drawRow) {
    // The box's position and width are truncated to whole pixels. du and dv are how far the source
    // position moves per destination column: c and s in 16.16.
    const int firstRow = static_cast<int>(box.mY);
    const int firstColumn = static_cast<int>(box.mX);
    const int64_t lastIndex = static_cast<int64_t>(box.mWidth - 1);
    const int64_t du = static_cast<int64_t>(c * 65536);
    const int64_t dv = static_cast<int64_t>(s * 65536);
    for (int i = 0; i < box.mHeight; ++i) {
        const int py = firstRow + i;
        const double offsetX = firstColumn - x - centerX;
        const double offsetY = py - y - centerY;
        // The start is the destination pixel's offset from the rotation centre turned back through
        // the angle, so (0, 0) is the source rectangle's top-left corner. At angle 0, uStart =
        // 65536 * (firstColumn - x).
        const int64_t uStart = static_cast<int64_t>(65536 * (centerX + offsetX * c - offsetY * s));
        const int64_t vStart = static_cast<int64_t>(65536 * (centerY + offsetX * s + offsetY * c));
        int64_t first = 0;
        int64_t last = lastIndex;
        // Both axes narrow the same [first, last], so a column survives only if its u and v
        // neighbourhoods both stay inside. A row that loses every column is skipped.
        if (!LimitSpan(uStart, du, srcRect.mWidth, 32767, first, last) ||
            !LimitSpan(vStart, dv, srcRect.mHeight, 0, first, last) || first > last) {
            continue;
        }
        // out already points at the first kept column, and the positions handed on are advanced by
        // first steps to match it.
        uint32_t* out = dest + static_cast<size_t>(py) * destWidth + firstColumn + first;
        drawRow(out, static_cast<int>(last - first + 1), uStart + first * du, vStart + first * dv,
                du, dv);
    }
}

// 888 is chosen only for a forced-mode image with neither transparency nor alpha; every other
// destination is written as 8888.
int DestinationFormat(const MemoryImage& image) {
    return (image.mForcedMode && !image.mHasTrans && !image.mHasAlpha) ? kRasterFormat888
                                                                       : kRasterFormat8888;
}

}  // namespace

void MemoryImage::BlitAtFloat(Image* image, float x, float y, const Rect& srcRect,
                              const Rect& clipRect, const Color& color, int drawMode) {
    // With angle 0 and centre 0, the rotated road maps each pixel by the translation (x, y) alone.
    BlitRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

bool MemoryImage::ClipRotatedBounds(const Rect& srcRect, float x, float y, float centerX,
                                    float centerY, double angle, const Rect& clipRect,
                                    TRectD& bounds) {
    // The source rectangle's four corners are turned about (x + centerX, y + centerY), and their
    // bounding box is cut to the clip. At angle 0 the bounds are (x, y, srcRect width, height)
    // before the cut. The result is false when no area is left.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double corners[4][2] = {{0, 0},
                                  {double(srcRect.mWidth), 0},
                                  {double(srcRect.mWidth), double(srcRect.mHeight)},
                                  {0, double(srcRect.mHeight)}};
    double minX = 10000000, minY = 10000000, maxX = -10000000, maxY = -10000000;
    for (const auto& corner : corners) {
        const double offsetX = corner[0] - centerX;
        const double offsetY = corner[1] - centerY;
        const double px = x + centerX + offsetX * c + offsetY * s;
        const double py = y + centerY - offsetX * s + offsetY * c;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    bounds = TRectD(minX, minY, maxX - minX, maxY - minY)
                 .Intersection(TRectD(clipRect.mX, clipRect.mY, clipRect.mWidth, clipRect.mHeight));
    return bounds.mWidth > 0 && bounds.mHeight > 0;
}

void MemoryImage::BlitRotated(Image* image, float x, float y, const Rect& srcRect,
                              const Rect& clipRect, const Color& color, int drawMode, double angle,
                              float centerX, float centerY) {
    MemoryImage* source = DrawSource(image);
    // A source rectangle reaching outside the picture would sample past its pixels.
    if (source == nullptr || !LiesInsideImage(srcRect, source->mWidth, source->mHeight)) {
        return;
    }
    TRectD box;
    // The clip is cut to this image first, so box never covers pixels outside dest.
    if (!ClipRotatedBounds(srcRect, x, y, centerX, centerY, angle,
                           ClipToImage(clipRect, mWidth, mHeight), box)) {
        return;
    }
    uint32_t* dest = AccessPixels();
    // A palette source reads mColorIndices, so only a source without a colour table needs its
    // pixel array.
    if (dest == nullptr || (source->mColorTable == nullptr && source->AccessPixels() == nullptr)) {
        return;
    }

    SpanRows::RotatedColor rc;
    rc.mWhite = color == Color::White;
    // Every draw mode other than normal counts as additive here.
    rc.mAdditive = drawMode != DRAWMODE_NORMAL;
    rc.mAlpha = static_cast<uint32_t>(color.mAlpha);
    rc.mRed = static_cast<uint32_t>(color.mRed);
    rc.mGreen = static_cast<uint32_t>(color.mGreen);
    rc.mBlue = static_cast<uint32_t>(color.mBlue);
    // The additive terms premultiply each channel by alpha with truncation, e.g. red 200 at alpha
    // 128 gives 200 * 128 / 255 = 100.
    rc.mAddRed = static_cast<uint32_t>(color.mRed * color.mAlpha / 255);
    rc.mAddGreen = static_cast<uint32_t>(color.mGreen * color.mAlpha / 255);
    rc.mAddBlue = static_cast<uint32_t>(color.mBlue * color.mAlpha / 255);

    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const size_t stride = static_cast<size_t>(source->mWidth);
    // The index of srcRect's top-left pixel in the source, so taps and the row walk are indexed
    // relative to it.
    const size_t corner = static_cast<size_t>(srcRect.mY) * stride + srcRect.mX;
    // One pixel at a time through the reference, reading taps with read(index).
    const auto eachPixel = [&](auto read) {
        DrawRotatedRows(
            dest, mWidth, srcRect, box, x, y, centerX, centerY, c, s,
            [&](uint32_t* out, int count, int64_t u, int64_t v, int64_t du, int64_t dv) {
                for (int i = 0; i < count; ++i, u += du, v += dv) {
                    // Whole rows of v and whole columns of u pick the top-left tap. LimitSpan has
                    // already kept tap + stride + 1 inside the source rectangle.
                    const size_t tap =
                        static_cast<size_t>(v >> 16) * stride + static_cast<size_t>(u >> 16);
                    const uint32_t taps[4] = {read(tap), read(tap + 1), read(tap + stride),
                                              read(tap + stride + 1)};
                    // Each fraction keeps the position's low 16 bits with the lowest bit cleared
                    // and 1 added, so every weight is odd and lies in 1..65535.
                    SpanRows::RotatedPixel(out[i], taps, (static_cast<uint32_t>(u) & 0xFFFE) + 1,
                                           (static_cast<uint32_t>(v) & 0xFFFE) + 1, rc);
                }
            });
    };
    if (source->mColorTable) {
        const uint32_t* palette = source->mColorTable;
        const uint8_t* indices = source->mColorIndices + corner;
        // Palette sources resolve each tap through the colour table and always take the per-pixel
        // road.
        eachPixel([&](size_t i) { return palette[indices[i]]; });
    } else if (srcRect.mWidth >= 32768 || srcRect.mHeight >= 32768) {
        // Past 32767 pixels a 16.16 position no longer fits the row loops' 32 bits.
        const uint32_t* bits = source->mBits + corner;
        eachPixel([&](size_t i) { return bits[i]; });
    } else {
        // Below 32768 pixels each way, positions stay under 32767 * 65536 < 2^31, so the int32
        // casts are exact and the active row function can draw whole rows.
        const SpanRows::RotatedRowFn rotatedRow = SpanRows::Active().mRotated;
        const SpanRows::RotatedWalk walk{source->mBits + corner, source->mWidth, 0, 0, 0, 0};
        DrawRotatedRows(
            dest, mWidth, srcRect, box, x, y, centerX, centerY, c, s,
            [&](uint32_t* out, int count, int64_t u, int64_t v, int64_t du, int64_t dv) {
                // The walk is copied per row, so each row gets its own positions while sharing the
                // source pointer and stride.
                SpanRows::RotatedWalk row = walk;
                row.mU = static_cast<int32_t>(u);
                row.mV = static_cast<int32_t>(v);
                row.mDu = static_cast<int32_t>(du);
                row.mDv = static_cast<int32_t>(dv);
                rotatedRow(out, count, row, rc);
            });
    }
    // The flag is raised only after drawing; the early returns above leave it alone.
    FlagBitsChanged();
}

namespace {

// Draws vertices already in destination coordinates through the rasteriser.
void RasterizeInto(MemoryImage& dest, MemoryImage& source, const TexVertex* vertices, int count,
                   const Rect& clipRect, const Color& color, int drawMode, bool linearFilter,
                   bool vertexColors) {
    // A screen that cannot be read back is neither drawn from nor drawn into.
    uint32_t* destPixels = dest.AccessPixels();
    const uint32_t* sourcePixels = source.AccessPixels();
    if (destPixels == nullptr || sourcePixels == nullptr) {
        return;
    }
    SpanTexture texture;
    texture.mPixels = sourcePixels;
    texture.mWidth = source.mWidth;
    texture.mHeight = source.mHeight;
    // mMaxU and mMaxV are the 16.16 positions of the last column and row, e.g. 63 * 65536 for a
    // 64-wide source.
    texture.mMaxU = (source.mWidth - 1) * 65536;
    texture.mMaxV = (source.mHeight - 1) * 65536;
    // Row spans are fetched only for sources with transparency; otherwise the texture keeps its
    // default.
    if (source.mHasTrans) {
        texture.mRowSpans = source.GetRowSpans();
    }

    RasterTarget target;
    target.mPixels = destPixels;
    // Destination rows are packed without padding: 4 bytes per pixel times the width.
    target.mRowBytes = dest.mWidth * static_cast<int>(sizeof(uint32_t));
    target.mFormat = DestinationFormat(dest);

    RasterOptions options;
    options.mLinearFiltering = linearFilter;
    options.mVertexColors = vertexColors;
    // Only DRAWMODE_ADDITIVE is additive here, whereas the rotated blit treats any mode other than
    // normal so.
    options.mAdditive = drawMode == Image::DRAWMODE_ADDITIVE;
    // These flags are read as the callers left them after UpdateTransparencyFlags.
    options.mSourceTranslucent = source.mHasAlpha || source.mHasTrans;

    RasterizePolygonSW(ClipToImage(clipRect, dest.mWidth, dest.mHeight), color, vertices, count,
                       &texture, target, options);
}

}  // namespace

void MemoryImage::BlitTransformed(Image* image, float x, float y, const Matrix3& matrix,
                                  const Rect& clipRect, const Color& color, int drawMode,
                                  const Rect& srcRect, bool linearFilter) {
    MemoryImage* source = DrawSource(image);
    // An empty source is rejected before its transparency is scanned or a quad is built.
    if (source == nullptr || source->mWidth <= 0 || source->mHeight <= 0) {
        return;
    }
    // Refreshes mHasTrans and mHasAlpha, which RasterizeInto reads for row spans and translucency.
    source->UpdateTransparencyFlags();

    TexVertex quad[4];
    // MakeTransformedQuad fills four vertices from the matrix, the position and the source
    // rectangle, and the quad is drawn without vertex colours.
    MakeTransformedQuad(matrix, x, y, srcRect, source->mWidth, source->mHeight, quad);
    RasterizeInto(*this, *source, quad, 4, clipRect, color, drawMode, linearFilter, false);
    FlagBitsChanged();
}

void MemoryImage::DrawTexturedTriangles(Image* image, const TexVertex (*triangles)[3],
                                        int numTriangles, const Rect& clipRect, const Color& color,
                                        int drawMode, float tx, float ty, bool linearFilter) {
    MemoryImage* source = DrawSource(image);
    if (source == nullptr || source->mWidth <= 0 || source->mHeight <= 0) {
        return;
    }
    source->UpdateTransparencyFlags();
    // Each triangle is copied with tx and ty by MoveTriangle, whose result turns vertex colours on
    // or off for that triangle alone. Triangles draw in order, so later ones land over earlier
    // ones.
    for (int t = 0; t < numTriangles; ++t) {
        TexVertex moved[3];
        const bool vertexColors = MoveTriangle(triangles[t], tx, ty, moved);
        RasterizeInto(*this, *source, moved, 3, clipRect, color, drawMode, linearFilter,
                      vertexColors);
    }
    // The flag is raised once after every triangle is drawn, and also when numTriangles is 0 or
    // less.
    FlagBitsChanged();
}

}  // namespace Lumo
