// The fill rule of the processor's rasteriser, in one place for the row
// loops that fill pixels and for the 3D device that records which pixels a
// call fills (to draw a kept frame again only where it changed, a call's
// recorded pixels must be exactly those it fills).
//
// Device positions put pixel centres on whole coordinates. The rasteriser
// takes a position as 16.16 fixed point, truncated toward zero, and fills the
// pixels whose centres lie inside a shape, its left and top edges included:
// from left to right it fills the pixels [FirstCoveredPixel(left),
// FirstCoveredPixel(right)), and rows likewise.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Lumo::Platform {

constexpr int kRasterFixedOne = 65536;

// A device position in the rasteriser's 16.16 fixed point. Beyond 32 bits it
// holds at the nearer end; NaN is 0.
inline int32_t RasterFixed(float position) {
    constexpr float kLimit = 2147483648.0f;
    const float fixed = position * static_cast<float>(kRasterFixedOne);
    if (fixed >= -kLimit && fixed < kLimit) {
        return static_cast<int32_t>(fixed);
    }
    if (fixed >= kLimit) {
        return std::numeric_limits<int32_t>::max();
    }
    return fixed < 0 ? std::numeric_limits<int32_t>::min() : 0;
}

// The first pixel whose centre lies at or past a position given in pixels
// (a fixed-point position divided by kRasterFixedOne is exact in a double).
inline int FirstPixelAtOrPast(double position) {
    return static_cast<int>(std::ceil(position));
}

// The first pixel a shape whose left (or top) edge lies at `position` fills;
// the first one past a shape whose right (or bottom) edge lies there.
inline int FirstCoveredPixel(float position) {
    return FirstPixelAtOrPast(RasterFixed(position) / static_cast<double>(kRasterFixedOne));
}

// Whether the rasteriser takes the position half way between two pixel
// centres, where an edge between texels drawn there meets the edge between
// pixels.
inline bool OnPixelEdge(float position) {
    return (static_cast<uint32_t>(RasterFixed(position)) & 0xFFFFu) ==
           static_cast<uint32_t>(kRasterFixedOne / 2);
}

}  // namespace Lumo::Platform
