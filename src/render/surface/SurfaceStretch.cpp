// Nearest-pixel stretching from native data onto a locked surface, and the
// hand-over of matrix blits and textured triangles to the software rasteriser.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/software/RasterGeometry.h"
#include "render/software/TriangleRasterizer.h"
#include "render/surface/SurfaceLoops.h"

namespace Lumo {
namespace SurfaceDraw {
namespace {

// One blit's colour, decoded once. mWhite marks the untinted colour and mAdditive a nonzero draw
// mode. Each factor is the channel scaled by alpha: red 200 at alpha 128 gives 25600/255 = 100.
struct StretchColor {
    bool mWhite;
    bool mAdditive;
    uint32_t mAlpha;
    uint32_t mFactor[3];  // trunc(t x ta / 255) per channel
};

// Returns the pixel for destination d from native word n. It sets write to false when d must stay
// as it is, so the caller skips the store. The three channel masks are handled alike through the
// channels array.
uint32_t StretchPixel(const SurfaceTarget& target, const StretchColor& color, uint32_t d,
                      uint32_t n, bool& write) {
    const SurfaceChannel* channels[3] = {&target.mRed, &target.mGreen, &target.mBlue};
    write = false;
    if (!color.mAdditive) {
        if (color.mWhite) {
            // In the untinted normal mode the alpha is n's top byte. Zero alpha leaves d
            // unchanged. Otherwise n is added as it stands, starting out, and each destination
            // channel is scaled by 256 minus alpha.
            if ((n >> 24) == 0) {
                return d;
            }
            const uint32_t keep = 256 - (n >> 24);
            uint32_t out = n;
            for (const SurfaceChannel* ch : channels) {
                out += (((d & ch->mMask) * keep) >> 8) & ch->mMask;
            }
            write = true;
            return out;
        }
        // The source alpha is scaled by the colour's alpha: 255 and 128 give a=128 and keep=128.
        // Each channel is then (d x keep + n x factor) >> 8, masked to the channel.
        const uint32_t a = ((n >> 24) * color.mAlpha) / 255;
        if (a == 0) {
            return d;
        }
        const uint32_t keep = 256 - a;
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = channels[i]->mMask;
            out += ((((d & m) * keep) + ((n & m) * color.mFactor[i])) >> 8) & m;
        }
        write = true;
        return out;
    }
    // In additive mode a zero word adds nothing. Otherwise each channel's index is the destination
    // value plus the source value (tinted sources first scaled by factor >> 8), in channel units,
    // looked up in mSaturate.
    if (n == 0) {
        return d;
    }
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const SurfaceChannel& ch = *channels[i];
        const uint32_t index = color.mWhite
                                   ? ((d & ch.mMask) + (n & ch.mMask)) >> ch.mShift
                                   : ((((n & ch.mMask) >> ch.mShift) * color.mFactor[i]) >> 8) +
                                         ((d & ch.mMask) >> ch.mShift);
        out |= static_cast<uint32_t>(ch.mSaturate[index]) << ch.mShift;
    }
    write = true;
    return out;
}

template <typename Pixel>
void StretchRows(const SurfaceTarget& target, const BlitSource& source, const Rect& dest,
                 const TRectD& srcArea, const StretchColor& color, bool mirrored) {
    // Positions and steps are 16.16 fixed point. Stretching 10 source columns onto 20 gives du =
    // 32768, so each source column feeds two destination pixels.
    const int64_t u0 = static_cast<int64_t>(srcArea.mX * 65536);
    int64_t v = static_cast<int64_t>(srcArea.mY * 65536);
    const int64_t du = static_cast<int64_t>(srcArea.mWidth * 65536 / dest.mWidth);
    const int64_t dv = static_cast<int64_t>(srcArea.mHeight * 65536 / dest.mHeight);
    // The rounding of the steps can never reach past the source, but a clamp per
    // pixel costs little and keeps every read inside it whatever the area says.
    const int64_t maxX = source.mWidth - 1;
    const int64_t maxY = source.mHeight - 1;
    // Mirrored rows start at the rightmost destination pixel and walk left, while u still walks
    // the source left to right.
    const int step = mirrored ? -1 : 1;
    for (int r = 0; r < dest.mHeight; ++r, v += dv) {
        Pixel* out;
        if constexpr (sizeof(Pixel) == 2) {
            out = target.Row16(dest.mY + r);
        } else {
            out = target.Row32(dest.mY + r);
        }
        out += mirrored ? dest.mX + dest.mWidth - 1 : dest.mX;
        const size_t row = static_cast<size_t>(std::clamp<int64_t>(v >> 16, 0, maxY)) *
                           static_cast<size_t>(source.mWidth);
        int64_t u = u0;
        for (int i = 0; i < dest.mWidth; ++i, u += du) {
            const uint32_t n = source.NativeAt(row + std::clamp<int64_t>(u >> 16, 0, maxX));
            Pixel& d = out[i * step];
            bool write;
            const uint32_t value = StretchPixel(target, color, d, n, write);
            if (write) {
                d = static_cast<Pixel>(value);
            }
        }
    }
}

// Hands the vertices (already in destination coordinates) to the rasteriser.
// 32-bit surfaces are drawn in place; 5-6-5 and 5-5-5 surfaces through a 32-bit
// copy of the affected area, converted back afterwards (the round trip keeps
// every untouched pixel exactly).
void Rasterize(const SurfaceTarget& target, const TextureSource& source, const TexVertex* vertices,
               int count, const Rect& clipRect, const Color& color, bool linearFilter,
               bool vertexColors) {
    // Fewer than three vertices or an empty texture draws nothing.
    if (!target.IsDrawable() || source.mPixels == nullptr || source.mWidth <= 0 ||
        source.mHeight <= 0 || count < 3) {
        return;
    }
    Rect clip = clipRect.Intersection(Rect(0, 0, target.mWidth, target.mHeight));
    if (clip.mWidth <= 0 || clip.mHeight <= 0) {
        return;
    }
    SpanTexture texture;
    texture.mPixels = source.mPixels;
    texture.mWidth = source.mWidth;
    texture.mHeight = source.mHeight;
    // The largest texel coordinate in 16.16, one texel short of each dimension.
    texture.mMaxU = (source.mWidth - 1) * 65536;
    texture.mMaxV = (source.mHeight - 1) * 65536;

    RasterOptions options;
    options.mLinearFiltering = linearFilter;
    options.mVertexColors = vertexColors;
    options.mAdditive = false;
    options.mSourceTranslucent = source.mTranslucent;

    // Every target that is not 16-bit is handed over in place as the 888 raster format with the
    // surface's own pitch.
    if (!target.Is16()) {
        RasterTarget raster;
        raster.mPixels = target.Row32(0);
        raster.mRowBytes = target.mPitch;
        raster.mFormat = kRasterFormat888;
        RasterizePolygonSW(clip, color, vertices, count, &texture, raster, options);
        return;
    }
    const bool is565 = target.Is565();
    // Other 16-bit layouts are not drawn.
    if (!is565 && !target.Is555()) {
        return;
    }

    // Only the part of the clip the polygon can reach is converted.
    float minX = vertices[0].mX, maxX = minX, minY = vertices[0].mY, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, vertices[i].mX);
        maxX = std::max(maxX, vertices[i].mX);
        minY = std::min(minY, vertices[i].mY);
        maxY = std::max(maxY, vertices[i].mY);
    }
    // Bounds that do not order, such as those from a NaN first vertex, draw nothing.
    if (!(minX <= maxX) || !(minY <= maxY)) {
        return;
    }
    // Clamped before the cast so the int conversion stays in range.
    const auto toInt = [](float f) { return static_cast<int>(std::clamp(f, -1.0e8f, 1.0e8f)); };
    // One pixel of margin on each side: minX 10.5 and maxX 20.2 give x=9 and width 21-10+3=14,
    // covering columns 9 to 22.
    const Rect reach(toInt(std::floor(minX)) - 1, toInt(std::floor(minY)) - 1,
                     toInt(std::ceil(maxX)) - toInt(std::floor(minX)) + 3,
                     toInt(std::ceil(maxY)) - toInt(std::floor(minY)) + 3);
    clip = clip.Intersection(reach);
    if (clip.mWidth <= 0 || clip.mHeight <= 0) {
        return;
    }

    const int w = clip.mWidth, h = clip.mHeight;
    // Each 16-bit pixel is widened to opaque 888 by placing its 5 or 6 bits at the top of the byte
    // with zero low bits. Converting back takes the same top bits, so pixels the rasteriser leaves
    // alone return unchanged.
    std::vector<uint32_t> area(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint16_t* in = target.Row16(clip.mY + y) + clip.mX;
        uint32_t* out = area.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x];
            const uint32_t r = is565 ? (p >> 8) & 0xF8 : (p >> 7) & 0xF8;
            const uint32_t g = is565 ? (p >> 3) & 0xFC : (p >> 2) & 0xF8;
            const uint32_t b = (p << 3) & 0xF8;
            out[x] = 0xFF000000 | (r << 16) | (g << 8) | b;
        }
    }
    // A copy of the vertices, moved into the area's coordinates; the caller's array is not
    // changed.
    std::vector<TexVertex> moved(vertices, vertices + count);
    for (TexVertex& v : moved) {
        v.mX -= static_cast<float>(clip.mX);
        v.mY -= static_cast<float>(clip.mY);
    }
    RasterTarget raster;
    raster.mPixels = area.data();
    raster.mRowBytes = w * static_cast<int>(sizeof(uint32_t));
    raster.mFormat = kRasterFormat888;
    RasterizePolygonSW(Rect(0, 0, w, h), color, moved.data(), count, &texture, raster, options);
    // Only each byte's top 5 (or green's 6 for 5-6-5) bits survive the conversion back.
    for (int y = 0; y < h; ++y) {
        uint16_t* out = target.Row16(clip.mY + y) + clip.mX;
        const uint32_t* in = area.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x];
            out[x] = static_cast<uint16_t>(
                is565 ? ((p >> 8) & 0xF800) | ((p >> 5) & 0x7E0) | ((p >> 3) & 0x1F)
                      : ((p >> 9) & 0x7C00) | ((p >> 6) & 0x3E0) | ((p >> 3) & 0x1F));
        }
    }
}

}  // namespace

void StretchNearest(const SurfaceTarget& target, const BlitSource& source, const Rect& clippedDest,
                    const TRectD& srcArea, const Color& rawColor, int drawMode, bool mirrored) {
    if (!target.IsDrawable() || clippedDest.mWidth <= 0 || clippedDest.mHeight <= 0 ||
        source.mWidth <= 0 || source.mHeight <= 0) {
        return;
    }
    const Color color = ClampColor(rawColor);
    StretchColor sc;
    // Compared after ClampColor, so a raw colour that clamps to white takes the untinted path.
    sc.mWhite = color == Color::White;
    sc.mAdditive = drawMode != 0;
    sc.mAlpha = static_cast<uint32_t>(color.mAlpha);
    sc.mFactor[0] = static_cast<uint32_t>(color.mRed) * sc.mAlpha / 255;
    sc.mFactor[1] = static_cast<uint32_t>(color.mGreen) * sc.mAlpha / 255;
    sc.mFactor[2] = static_cast<uint32_t>(color.mBlue) * sc.mAlpha / 255;
    if (target.Is16()) {
        StretchRows<uint16_t>(target, source, clippedDest, srcArea, sc, mirrored);
    } else {
        StretchRows<uint32_t>(target, source, clippedDest, srcArea, sc, mirrored);
    }
}

void DrawTransformed(const SurfaceTarget& target, const TextureSource& source, float x, float y,
                     const Matrix3& matrix, const Rect& clipRect, const Color& color,
                     const Rect& srcRect, bool linearFilter) {
    // Builds the transformed quad from srcRect and draws it as one polygon, with vertex colours
    // off.
    if (source.mWidth <= 0 || source.mHeight <= 0) {
        return;
    }
    TexVertex quad[4];
    MakeTransformedQuad(matrix, x, y, srcRect, source.mWidth, source.mHeight, quad);
    Rasterize(target, source, quad, 4, clipRect, color, linearFilter, false);
}

void DrawTexturedTriangles(const SurfaceTarget& target, const TextureSource& source,
                           const TexVertex (*triangles)[3], int numTriangles, const Rect& clipRect,
                           const Color& color, float tx, float ty, bool linearFilter) {
    // A null array draws nothing, and a count of zero or less skips the loop.
    if (triangles == nullptr) {
        return;
    }
    for (int t = 0; t < numTriangles; ++t) {
        TexVertex moved[3];
        // MoveTriangle offsets the triangle by (tx, ty), and its result switches vertex colours on
        // or off for that triangle only.
        const bool vertexColors = MoveTriangle(triangles[t], tx, ty, moved);
        Rasterize(target, source, moved, 3, clipRect, color, linearFilter, vertexColors);
    }
}

}  // namespace SurfaceDraw
}  // namespace Lumo
