/*
 * Finds shapes in a call's vertices for the SDL drawers. FindAlignedCopy turns a four-vertex strip
 * into a source rectangle, a destination and a flip, but only when the strip is an axis-aligned
 * quad in one colour whose texture coordinates land on whole texels. IsTexelForTexel and
 * SamplesTexelForTexel then judge the copy it found, and CoveredPixels gives the whole-pixel
 * destination the software path uses.
 */
#include "platform/display/sdl/SdlQuads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/display/PixelCoverage.h"

namespace Lumo::Platform {

// SDL's software renderer cuts a fractional rectangle's corner and size down
// to whole pixels separately, which leaves a one-pixel seam where two
// stretched pieces meet; whole edges make neighbours share theirs exactly.
SDL_FRect CoveredPixels(float left, float top, float right, float bottom) {
    // The right and bottom edges' first covered pixels serve as exclusive ends, so rectangles that
    // share an edge coordinate also share a whole-pixel boundary.
    const int x0 = FirstCoveredPixel(left);
    const int y0 = FirstCoveredPixel(top);
    const int x1 = FirstCoveredPixel(right);
    const int y1 = FirstCoveredPixel(bottom);
    return SDL_FRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                     static_cast<float>(y1 - y0)};
}

namespace {

int NearestPixel(float coordinate) {
    // Halves round upward: 2.5 gives 3, and -2.5 gives -2.
    return static_cast<int>(std::floor(coordinate + 0.5f));
}

}  // namespace

void AppendSegmentPixels(const RenderVertex& from, const RenderVertex& to,
                         std::vector<SDL_Point>& points) {
    int x = NearestPixel(from.x);
    int y = NearestPixel(from.y);
    const int endX = NearestPixel(to.x);
    const int endY = NearestPixel(to.y);
    const int dx = std::abs(endX - x);
    const int dy = -std::abs(endY - y);
    const int stepX = x < endX ? 1 : -1;
    const int stepY = y < endY ? 1 : -1;
    // dy is kept negative so one error term serves every direction. From (0,0) to (3,1), dx is 3,
    // dy is -1 and error starts at 2; the loop pushes (0,0), (1,0) and (2,1), then stops at (3,1)
    // without pushing it. A segment inside one pixel pushes nothing.
    int error = dx + dy;
    while (x != endX || y != endY) {
        points.push_back(SDL_Point{x, y});
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

bool FindAlignedCopy(int textureWidth, int textureHeight, const RenderVertex* v, bool software,
                     AlignedCopy& copy) {
    // v0 and v1 form one vertical edge and v0 and v2 one horizontal edge. All four colours must
    // match because a copy takes a single colour mod.
    const bool aligned = v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y &&
                         v[1].y == v[3].y && v[0].u == v[1].u && v[2].u == v[3].u &&
                         v[0].v == v[2].v && v[1].v == v[3].v;
    const bool oneColour =
        v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
    if (!aligned || !oneColour) {
        return false;
    }
    const float srcX = std::min(v[0].u, v[2].u) * textureWidth;
    const float srcY = std::min(v[0].v, v[1].v) * textureHeight;
    const float srcW = std::abs(v[2].u - v[0].u) * textureWidth;
    const float srcH = std::abs(v[1].v - v[0].v) * textureHeight;
    copy.src = SDL_Rect{static_cast<int>(std::lround(srcX)), static_cast<int>(std::lround(srcY)),
                        static_cast<int>(std::lround(srcW)), static_cast<int>(std::lround(srcH))};
    // Texture coordinates must land within 1e-3 of whole texels. For example, u from 0.25 to 0.75
    // on a 64-wide texture gives x 16 and width 32.
    if (copy.src.w <= 0 || copy.src.h <= 0 || std::abs(copy.src.w - srcW) > 1e-3f ||
        std::abs(copy.src.x - srcX) > 1e-3f || std::abs(copy.src.y - srcY) > 1e-3f ||
        std::abs(copy.src.h - srcH) > 1e-3f) {
        return false;
    }
    const float left = std::min(v[0].x, v[2].x);
    const float top = std::min(v[0].y, v[1].y);
    const float right = std::max(v[0].x, v[2].x);
    const float bottom = std::max(v[0].y, v[1].y);
    copy.dst = software ? CoveredPixels(left, top, right, bottom)
                        : SDL_FRect{left + 0.5f, top + 0.5f, right - left, bottom - top};
    copy.onPixelEdges =
        OnPixelEdge(left) && OnPixelEdge(top) && OnPixelEdge(right) && OnPixelEdge(bottom);
    copy.flip = SDL_FLIP_NONE;
    // A flip is set where position and texture coordinate run opposite ways along an axis.
    if ((v[2].x - v[0].x) * (v[2].u - v[0].u) < 0) {
        copy.flip |= SDL_FLIP_HORIZONTAL;
    }
    if ((v[1].y - v[0].y) * (v[1].v - v[0].v) < 0) {
        copy.flip |= SDL_FLIP_VERTICAL;
    }
    return true;
}

bool IsTexelForTexel(const AlignedCopy& copy) {
    return copy.flip == SDL_FLIP_NONE && copy.dst.w == static_cast<float>(copy.src.w) &&
           copy.dst.h == static_cast<float>(copy.src.h);
}

bool SamplesTexelForTexel(const AlignedCopy& copy, bool linear) {
    return IsTexelForTexel(copy) && (copy.onPixelEdges || !linear);
}

}  // namespace Lumo::Platform
