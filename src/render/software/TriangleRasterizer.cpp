#include "render/software/TriangleRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/PixelCoverage.h"

namespace Lumo {
namespace {

// A triangle clipped by four planes has at most 3 + 4 vertices.
constexpr int kMaxClippedVertices = 8;

// A corner cut from an edge between positions near the float range's ends
// can come out NaN (the edge's length overflows), and so can t along it: the
// channel then stays within 0..255 all the same.
inline int LerpChannel(uint32_t a, uint32_t b, int shift, float t) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    const float channel = ca + t * (cb - ca);
    return channel >= 0 ? static_cast<int>(std::min(channel, 255.0f)) : 0;
}

TexVertex Lerp(const TexVertex& a, const TexVertex& b, float t) {
    TexVertex r;
    r.mX = a.mX + t * (b.mX - a.mX);
    r.mY = a.mY + t * (b.mY - a.mY);
    r.mU = a.mU + t * (b.mU - a.mU);
    r.mV = a.mV + t * (b.mV - a.mV);
    r.mColor = (static_cast<uint32_t>(LerpChannel(a.mColor, b.mColor, 24, t)) << 24) |
               (static_cast<uint32_t>(LerpChannel(a.mColor, b.mColor, 16, t)) << 16) |
               (static_cast<uint32_t>(LerpChannel(a.mColor, b.mColor, 8, t)) << 8) |
               static_cast<uint32_t>(LerpChannel(a.mColor, b.mColor, 0, t));
    return r;
}

// One plane: keeps the vertices with sign x (coordinate - plane) >= 0.
template <typename Coordinate>
int ClipAgainstPlane(const TexVertex* in, int count, float plane, float sign, Coordinate coordinate,
                     TexVertex* out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const TexVertex& a = in[i];
        const TexVertex& b = in[(i + 1) % count];
        const float da = sign * (coordinate(a) - plane);
        const float db = sign * (coordinate(b) - plane);
        if (da >= 0) {
            out[written++] = a;
        }
        if ((da >= 0) != (db >= 0)) {
            const float t = (plane - coordinate(a)) / (coordinate(b) - coordinate(a));
            out[written++] = Lerp(a, b, t);
        }
    }
    return written;
}

// A texture position truncated toward zero as a cast does, but held within
// 2^62, whose steps then stay inside 64 bits; NaN is 0.
int64_t SaturatedTexturePosition(float value) {
    constexpr float limit = 4611686018427387904.0f;
    if (value >= -limit && value < limit) {
        return static_cast<int64_t>(value);
    }
    return value >= limit ? static_cast<int64_t>(limit)
           : value < 0    ? static_cast<int64_t>(-limit)
                          : 0;
}

// Whether the triangle's corners all lie on one side beyond the box.
bool OutsideDrawn(const TexVertex (&triangle)[3], float left, float top, float right,
                  float bottom) {
    const auto all = [&](auto beyond) {
        return beyond(triangle[0]) && beyond(triangle[1]) && beyond(triangle[2]);
    };
    return all([left](const TexVertex& v) { return v.mX < left; }) ||
           all([right](const TexVertex& v) { return v.mX > right; }) ||
           all([top](const TexVertex& v) { return v.mY < top; }) ||
           all([bottom](const TexVertex& v) { return v.mY > bottom; });
}

bool IsFinite(const TexVertex& vertex) {
    return std::isfinite(vertex.mX) && std::isfinite(vertex.mY) && std::isfinite(vertex.mU) &&
           std::isfinite(vertex.mV);
}

// The position lies inside the clip rectangle; the texture position may lie
// anywhere.
SpanVertex ToSpanVertex(const TexVertex& vertex, const SpanTexture* texture, bool vertexColors) {
    SpanVertex s;
    s.mX = Platform::RasterFixed(vertex.mX);
    s.mY = Platform::RasterFixed(vertex.mY);
    if (texture) {
        s.mU = SaturatedTexturePosition(vertex.mU * texture->mWidth * 65536.0f);
        s.mV = SaturatedTexturePosition(vertex.mV * texture->mHeight * 65536.0f);
    }
    if (vertexColors) {
        s.mAlpha = static_cast<int32_t>((vertex.mColor >> 24) & 0xFF) << 16;
        s.mRed = static_cast<int32_t>((vertex.mColor >> 16) & 0xFF) << 16;
        s.mGreen = static_cast<int32_t>((vertex.mColor >> 8) & 0xFF) << 16;
        s.mBlue = static_cast<int32_t>(vertex.mColor & 0xFF) << 16;
    }
    return s;
}

void DispatchTriangleSpans(int index, const SpanVertex& a, const SpanVertex& b, const SpanVertex& c,
                           const RasterTarget& target, const SpanBounds& bounds,
                           const SpanBounds& drawn, const SpanTexture& texture,
                           const SpanColor& color) {
    const TriangleSpanRoutine routine = TriangleSpanTable[index];
    if (routine) {
        routine(a, b, c, target.mPixels, target.mRowBytes, bounds, drawn, texture, color);
    }
}

}  // namespace

int ClipPolygonToRect(const TexVertex* in, int count, float left, float top, float right,
                      float bottom, TexVertex* out) {
    TexVertex scratch[kMaxClippedVertices];
    const auto x = [](const TexVertex& v) { return v.mX; };
    const auto y = [](const TexVertex& v) { return v.mY; };
    count = ClipAgainstPlane(in, count, left, 1.0f, x, out);
    if (count < 3) {
        return 0;
    }
    count = ClipAgainstPlane(out, count, right, -1.0f, x, scratch);
    if (count < 3) {
        return 0;
    }
    count = ClipAgainstPlane(scratch, count, top, 1.0f, y, out);
    if (count < 3) {
        return 0;
    }
    count = ClipAgainstPlane(out, count, bottom, -1.0f, y, scratch);
    if (count < 3) {
        return 0;
    }
    std::copy(scratch, scratch + count, out);
    return count;
}

int ClipPolygonToURange(const TexVertex* in, int count, float low, float high, TexVertex* out) {
    TexVertex scratch[kMaxClippedVertices];
    const auto u = [](const TexVertex& v) { return v.mU; };
    count = ClipAgainstPlane(in, count, low, 1.0f, u, scratch);
    if (count < 3) {
        return 0;
    }
    count = ClipAgainstPlane(scratch, count, high, -1.0f, u, out);
    return count < 3 ? 0 : count;
}

int TriangleSpanIndex(bool textured, bool blended, bool vertexColors, bool tinted, bool linear,
                      bool additive, int format) {
    int index = 0;
    index |= textured ? TriangleSpanFlag::Textured : 0;
    index |= blended ? TriangleSpanFlag::Blended : 0;
    index |= vertexColors ? TriangleSpanFlag::VertexColors : 0;
    index |= tinted ? TriangleSpanFlag::Tinted : 0;
    index |= linear ? TriangleSpanFlag::Linear : 0;
    index |= additive ? TriangleSpanFlag::Additive : 0;
    switch (format) {
        case kRasterFormat888:
            index |= TriangleSpanFlag::Dest888;
            break;
        case kRasterFormat565:
            index |= TriangleSpanFlag::Dest565;
            break;
        case kRasterFormat555:
            index |= TriangleSpanFlag::Dest555;
            break;
        default:
            break;
    }
    return index;
}

void RasterizePolygonSW(const Rect& clip, const Color& color, const TexVertex* vertices, int count,
                        const SpanTexture* texture, const RasterTarget& target,
                        const RasterOptions& options) {
    RasterizePolygonSW(clip, clip, color, vertices, count, texture, target, options);
}

void RasterizePolygonSW(const Rect& clip, const Rect& drawn, const Color& color,
                        const TexVertex* vertices, int count, const SpanTexture* texture,
                        const RasterTarget& target, const RasterOptions& options) {
    if (count < 3 || texture == nullptr || clip.mWidth <= 0 || clip.mHeight <= 0 ||
        drawn.mWidth <= 0 || drawn.mHeight <= 0) {
        return;
    }
    // Pixel centres lie on whole coordinates and spans include their left and top
    // edges only, so planes half a pixel outside the clip rectangle admit exactly
    // its pixels: the first column and row and the last ones too.
    const float left = clip.mX - 0.5f;
    const float top = clip.mY - 0.5f;
    const float right = clip.mX + clip.mWidth - 0.5f;
    const float bottom = clip.mY + clip.mHeight - 0.5f;
    const SpanBounds bounds{clip.mX, clip.mY, clip.mX + clip.mWidth, clip.mY + clip.mHeight};
    const SpanBounds drawnBounds{drawn.mX, drawn.mY, drawn.mX + drawn.mWidth,
                                 drawn.mY + drawn.mHeight};
    // The drawn pixels' centres, a pixel wider each way.
    const float drawnLeft = static_cast<float>(drawn.mX - 1);
    const float drawnTop = static_cast<float>(drawn.mY - 1);
    const float drawnRight = static_cast<float>(drawn.mX + drawn.mWidth);
    const float drawnBottom = static_cast<float>(drawn.mY + drawn.mHeight);

    const bool tinted = color != Color::White;
    // A translucent tint or vertex colour makes even an opaque picture translucent.
    const bool blended = options.mSourceTranslucent || options.mLinearFiltering ||
                         options.mVertexColors || (tinted && color.mAlpha < 255);
    const int index =
        TriangleSpanIndex(true, blended, options.mVertexColors, tinted, options.mLinearFiltering,
                          options.mAdditive, target.mFormat);
    const SpanColor spanColor{color.mAlpha, color.mRed, color.mGreen, color.mBlue};
    const uint32_t drawingColor = color.ToPackedArgb();

    for (int first = 0; first + 2 < count; ++first) {
        TexVertex triangle[3];
        // Every second triangle of a strip has its winding reversed.
        const bool odd = (first & 1) != 0;
        triangle[0] = vertices[odd ? first + 1 : first];
        triangle[1] = vertices[odd ? first : first + 1];
        triangle[2] = vertices[first + 2];
        if (options.mVertexColors) {
            for (TexVertex& v : triangle) {
                if (v.mColor == 0) {
                    v.mColor = drawingColor;
                }
            }
        }

        // One colour at every corner multiplies each texel exactly as a tint of
        // that colour does, without walking colour planes along the rows.
        bool walkColors = options.mVertexColors;
        int triangleIndex = index;
        SpanColor triangleColor = spanColor;
        if (walkColors && triangle[0].mColor == triangle[1].mColor &&
            triangle[1].mColor == triangle[2].mColor) {
            const uint32_t corner = triangle[0].mColor;
            walkColors = false;
            triangleIndex =
                TriangleSpanIndex(true, blended, false, corner != 0xFFFFFFFFu,
                                  options.mLinearFiltering, options.mAdditive, target.mFormat);
            triangleColor =
                SpanColor{static_cast<int>(corner >> 24), static_cast<int>((corner >> 16) & 0xFF),
                          static_cast<int>((corner >> 8) & 0xFF), static_cast<int>(corner & 0xFF)};
        }

        // A corner at infinity or NaN leaves no triangle to draw; nor do
        // corners so far apart that cutting them to the clip rectangle
        // overflows the floats.
        if (!IsFinite(triangle[0]) || !IsFinite(triangle[1]) || !IsFinite(triangle[2])) {
            continue;
        }
        // Every pixel a triangle fills has its centre inside the corners'
        // box: one wholly beside the drawn pixels changes none of them.
        if (OutsideDrawn(triangle, drawnLeft, drawnTop, drawnRight, drawnBottom)) {
            continue;
        }
        TexVertex clipped[kMaxClippedVertices];
        const int clippedCount = ClipPolygonToRect(triangle, 3, left, top, right, bottom, clipped);
        if (clippedCount < 3 || !std::all_of(clipped, clipped + clippedCount,
                                             [](const TexVertex& v) { return IsFinite(v); })) {
            continue;
        }
        SpanVertex fixed[kMaxClippedVertices];
        for (int i = 0; i < clippedCount; ++i) {
            fixed[i] = ToSpanVertex(clipped[i], texture, walkColors);
        }
        for (int k = 2; k < clippedCount; ++k) {
            DispatchTriangleSpans(triangleIndex, fixed[0], fixed[k - 1], fixed[k], target, bounds,
                                  drawnBounds, *texture, triangleColor);
        }
    }
}

}  // namespace Lumo
