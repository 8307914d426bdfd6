// Shapes both drawers of the SDL 3D device find in a call's vertices: an
// upright textured quad that is a rectangle copy, the whole pixels a
// rectangle covers, and the pixels of a line.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/display/RenderDevice.h"

namespace Lumo::Platform {

// A textured quad lying along the axes in one colour (every plain blit).
struct AlignedCopy {
    SDL_Rect src;
    SDL_FRect dst;
    int flip;
    // Its corners lie half way between pixel centres, as the rasteriser
    // takes them, so that its texel edges meet pixel edges.
    bool onPixelEdges;
};

// Finds the copy a four-vertex strip stands for in a texture of the given
// size. `software`: the destination is cut on the whole pixels a rasteriser
// covers, as the processor-drawn renderers copy to whole pixels only.
bool FindAlignedCopy(int textureWidth, int textureHeight, const RenderVertex* v, bool software,
                     AlignedCopy& copy);
// Neither flipped nor stretched.
bool IsTexelForTexel(const AlignedCopy& copy);
// Whether the processor's rasteriser, sampling smoothed (`linear`) or not,
// draws each texel of the copy onto one pixel whole, so that copying the
// texels to the pixels the copy covers is the same picture. Smoothed, that
// takes corners on pixel edges: between them each pixel weighs two texels.
bool SamplesTexelForTexel(const AlignedCopy& copy, bool linear);

// The pixels a rectangle covers, as the processor's rasteriser fills them
// (PixelCoverage.h): those whose centre lies inside, the left and top edges
// included.
SDL_FRect CoveredPixels(float left, float top, float right, float bottom);

// Bresenham from the first end's pixel towards the last end's, the last one
// left out, as 3D hardware rasterises lines (pixel centres on whole
// coordinates).
void AppendSegmentPixels(const RenderVertex& from, const RenderVertex& to,
                         std::vector<SDL_Point>& points);

}  // namespace Lumo::Platform
