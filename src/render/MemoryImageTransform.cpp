// The memory image's drawing at float positions, rotated, and through a matrix
// or as textured triangles. The rotated blit is bilinear in 16.16 fixed point;
// the matrix blit and the triangles go through the software triangle rasteriser.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/MemoryImage.h"
#include "render/software/RasterGeometry.h"
#include "render/software/TriangleRasterizer.h"

namespace Lumo {
namespace {

// Reads source pixels from whichever form the source holds: palette or ARGB.
struct PaletteSource {
    const uint32_t* mPalette;
    const uint8_t* mIndices;
    uint32_t operator[](size_t i) const { return mPalette[mIndices[i]]; }
};

struct BitsSource {
    const uint32_t* mBits;
    uint32_t operator[](size_t i) const { return mBits[i]; }
};

// The clip rectangle cut to the destination itself, so no caller's clip can
// make a loop write outside the pixels.
Rect ClipToImage(const Rect& clipRect, int width, int height) {
    return clipRect.Intersection(Rect(0, 0, width, height));
}

bool InsideImage(const Rect& r, int width, int height) {
    return r.mX >= 0 && r.mY >= 0 && r.mWidth >= 0 && r.mHeight >= 0 && r.mX <= width - r.mWidth &&
           r.mY <= height - r.mHeight;
}

// Narrows [first, last] to the columns whose sample position (start + i x step,
// 16.16) keeps its 2 x 2 neighbourhood inside [0, size). The far limit of a
// decreasing axis differs: 32767 horizontally, 0 vertically. False when the row
// has no valid sample.
bool LimitSpan(int64_t start, int64_t step, int64_t size, int64_t decreasingLimit, int64_t& first,
               int64_t& last) {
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
        first = std::max<int64_t>(first, (size * 65536 - start - 163839) / step);
        last = std::min<int64_t>(last, (decreasingLimit - start) / step);
    } else if (start < 0 || start >= (size - 1) * 65536) {
        return false;
    }
    return true;
}

struct RotatedColor {
    bool mWhite;
    bool mAdditive;
    uint32_t mAlpha;
    uint32_t mRed, mGreen, mBlue;           // tint channels (normal mode)
    uint32_t mAddRed, mAddGreen, mAddBlue;  // floor(channel x alpha / 255) (additive)
};

// One destination pixel of the rotated blit from its four taps. The weights are
// area x alpha, so the sum S / 256 is a premultiplied colour and W its coverage
// (0..254 for an opaque neighbourhood):
//   W >= 251: d' = C, alpha 255
//   else:     A = 256 - ((256 - da)(256 - W) >> 8)
//             d' = (floor(d da / 256)(256 - W) + 256 C) / A, alpha A - 1
//   additive: d' = min(255, d + C')
inline void RotatedPixel(uint32_t& d, const uint32_t taps[4], uint32_t fx, uint32_t fy,
                         const RotatedColor& color) {
    const uint32_t area[4] = {((65536 - fx) * (65536 - fy)) >> 16, (fx * (65536 - fy)) >> 16,
                              ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
    uint32_t weightSum = 0;
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t w = (area[i] * (taps[i] >> 24)) >> 16;
        if (!color.mWhite && !color.mAdditive) {
            w = (w * color.mAlpha) >> 8;
        }
        weightSum += w;
        sr += ((taps[i] >> 16) & 0xFF) * w;
        sg += ((taps[i] >> 8) & 0xFF) * w;
        sb += (taps[i] & 0xFF) * w;
    }
    if (weightSum == 0) {
        return;
    }
    uint32_t r = sr >> 8, g = sg >> 8, b = sb >> 8;
    if (color.mAdditive) {
        if (!color.mWhite) {
            r = (r * color.mAddRed) >> 8;
            g = (g * color.mAddGreen) >> 8;
            b = (b * color.mAddBlue) >> 8;
        }
        r = std::min<uint32_t>(255, ((d >> 16) & 0xFF) + r);
        g = std::min<uint32_t>(255, ((d >> 8) & 0xFF) + g);
        b = std::min<uint32_t>(255, (d & 0xFF) + b);
        d = (d & 0xFF000000) | (r << 16) | (g << 8) | b;
        return;
    }
    if (!color.mWhite) {
        r = (r * (color.mRed + 1)) >> 8;
        g = (g * (color.mGreen + 1)) >> 8;
        b = (b * (color.mBlue + 1)) >> 8;
    }
    if (weightSum >= 251) {
        d = 0xFF000000 | (r << 16) | (g << 8) | b;
        return;
    }
    const uint32_t da = d >> 24;
    const uint32_t keep = 256 - weightSum;
    const uint32_t outA = 256 - (((256 - da) * keep) >> 8);
    const auto mix = [&](uint32_t dc, uint32_t c) {
        return ((((dc * da) >> 8) * keep) + 256 * c) / outA;
    };
    d = ((outA - 1) << 24) | (mix((d >> 16) & 0xFF, r) << 16) | (mix((d >> 8) & 0xFF, g) << 8) |
        mix(d & 0xFF, b);
}

template <typename Source>
void DrawRotatedRows(uint32_t* dest, int destWidth, const Source& source, size_t sourceStride,
                     const Rect& srcRect, const TRectD& box, float x, float y, float centerX,
                     float centerY, double c, double s, const RotatedColor& color) {
    const int firstRow = static_cast<int>(box.mY);
    const int firstColumn = static_cast<int>(box.mX);
    const int64_t lastIndex = static_cast<int64_t>(box.mWidth - 1);
    const int64_t du = static_cast<int64_t>(c * 65536);
    const int64_t dv = static_cast<int64_t>(s * 65536);
    for (int i = 0; i < box.mHeight; ++i) {
        const int py = firstRow + i;
        const double offsetX = firstColumn - x - centerX;
        const double offsetY = py - y - centerY;
        const int64_t uStart = static_cast<int64_t>(65536 * (centerX + offsetX * c - offsetY * s));
        const int64_t vStart = static_cast<int64_t>(65536 * (centerY + offsetX * s + offsetY * c));
        int64_t first = 0;
        int64_t last = lastIndex;
        if (!LimitSpan(uStart, du, srcRect.mWidth, 32767, first, last) ||
            !LimitSpan(vStart, dv, srcRect.mHeight, 0, first, last)) {
            continue;
        }
        int64_t u = uStart + first * du;
        int64_t v = vStart + first * dv;
        uint32_t* out = dest + static_cast<size_t>(py) * destWidth + firstColumn;
        for (int64_t column = first; column <= last; ++column, u += du, v += dv) {
            const size_t tap = static_cast<size_t>(srcRect.mY + (v >> 16)) * sourceStride +
                               static_cast<size_t>(srcRect.mX + (u >> 16));
            const uint32_t taps[4] = {source[tap], source[tap + 1], source[tap + sourceStride],
                                      source[tap + sourceStride + 1]};
            const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
            const uint32_t fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
            RotatedPixel(out[column], taps, fx, fy, color);
        }
    }
}

int DestinationFormat(const MemoryImage& image) {
    return (image.mForcedMode && !image.mHasTrans && !image.mHasAlpha) ? kRasterFormat888
                                                                       : kRasterFormat8888;
}

}  // namespace

void MemoryImage::BlitAtFloat(Image* image, float x, float y, const Rect& srcRect,
                              const Rect& clipRect, const Color& color, int drawMode) {
    BlitRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

bool MemoryImage::ClipRotatedBounds(const Rect& srcRect, float x, float y, float centerX,
                                    float centerY, double angle, const Rect& clipRect,
                                    TRectD& bounds) {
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
    if (source == nullptr || !InsideImage(srcRect, source->mWidth, source->mHeight)) {
        return;
    }
    TRectD box;
    if (!ClipRotatedBounds(srcRect, x, y, centerX, centerY, angle,
                           ClipToImage(clipRect, mWidth, mHeight), box)) {
        return;
    }
    uint32_t* dest = AccessPixels();
    if (source->mColorTable == nullptr) {
        source->AccessPixels();
    }

    RotatedColor rc;
    rc.mWhite = color == Color::White;
    rc.mAdditive = drawMode != DRAWMODE_NORMAL;
    rc.mAlpha = static_cast<uint32_t>(color.mAlpha);
    rc.mRed = static_cast<uint32_t>(color.mRed);
    rc.mGreen = static_cast<uint32_t>(color.mGreen);
    rc.mBlue = static_cast<uint32_t>(color.mBlue);
    rc.mAddRed = static_cast<uint32_t>(color.mRed * color.mAlpha / 255);
    rc.mAddGreen = static_cast<uint32_t>(color.mGreen * color.mAlpha / 255);
    rc.mAddBlue = static_cast<uint32_t>(color.mBlue * color.mAlpha / 255);

    const double c = std::cos(angle);
    const double s = std::sin(angle);
    if (source->mColorTable) {
        DrawRotatedRows(dest, mWidth, PaletteSource{source->mColorTable, source->mColorIndices},
                        source->mWidth, srcRect, box, x, y, centerX, centerY, c, s, rc);
    } else {
        DrawRotatedRows(dest, mWidth, BitsSource{source->mBits}, source->mWidth, srcRect, box, x, y,
                        centerX, centerY, c, s, rc);
    }
    FlagBitsChanged();
}

namespace {

// Draws vertices already in destination coordinates through the rasteriser.
void RasterizeInto(MemoryImage& dest, MemoryImage& source, const TexVertex* vertices, int count,
                   const Rect& clipRect, const Color& color, int drawMode, bool linearFilter,
                   bool vertexColors) {
    SpanTexture texture;
    texture.mPixels = source.AccessPixels();
    texture.mWidth = source.mWidth;
    texture.mHeight = source.mHeight;
    texture.mMaxU = (source.mWidth - 1) * 65536;
    texture.mMaxV = (source.mHeight - 1) * 65536;

    RasterTarget target;
    target.mPixels = dest.AccessPixels();
    target.mRowBytes = dest.mWidth * static_cast<int>(sizeof(uint32_t));
    target.mFormat = DestinationFormat(dest);

    RasterOptions options;
    options.mLinearFiltering = linearFilter;
    options.mVertexColors = vertexColors;
    options.mAdditive = drawMode == Image::DRAWMODE_ADDITIVE;
    options.mSourceTranslucent = source.mHasAlpha || source.mHasTrans;

    RasterizePolygonSW(ClipToImage(clipRect, dest.mWidth, dest.mHeight), color, vertices, count,
                       &texture, target, options);
}

}  // namespace

void MemoryImage::BlitTransformed(Image* image, float x, float y, const Matrix3& matrix,
                                  const Rect& clipRect, const Color& color, int drawMode,
                                  const Rect& srcRect, bool linearFilter) {
    MemoryImage* source = DrawSource(image);
    if (source == nullptr || source->mWidth <= 0 || source->mHeight <= 0) {
        return;
    }
    source->UpdateTransparencyFlags();

    TexVertex quad[4];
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
    for (int t = 0; t < numTriangles; ++t) {
        TexVertex moved[3];
        const bool vertexColors = MoveTriangle(triangles[t], tx, ty, moved);
        RasterizeInto(*this, *source, moved, 3, clipRect, color, drawMode, linearFilter,
                      vertexColors);
    }
    FlagBitsChanged();
}

}  // namespace Lumo
