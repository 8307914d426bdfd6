#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/DisplayTypes.h"
#include "platform/display/RenderDevice.h"

// The pixel loops a 3D device drawn by the processor hands its triangles and
// copies to. SDL's software renderer samples and blends every texel through
// general per-pixel code; the layer above has row loops for the same work
// that use the processor's vector units, so where the only renderer is the
// processor the device keeps its render targets in memory and draws through
// these instead.
namespace Lumo::Platform {

// A render target in memory: 32-bit rows whose top byte is unused (the
// target is opaque), 0x00RRGGBB.
struct MemoryCanvas {
    uint32_t* pixels = nullptr;
    int pitchPixels = 0;
    int width = 0;
    int height = 0;
};

// What a rasterizer works out from a texture's texels and keeps with the
// texture between draws, so that a picture drawn every frame is not worked
// out again every frame. The texture drops it whenever its texels may change
// (locked for writing, uploaded, rebuilt), so it never describes old texels.
class DerivedTexels {
public:
    virtual ~DerivedTexels() = default;
};

// A texture's texels as straight-alpha 0xAARRGGBB rows of `width`.
struct MemoryTexels {
    const uint32_t* argb = nullptr;
    int width = 0;
    int height = 0;
    // No texel has an alpha below 255.
    bool opaque = false;
    // Where the rasterizer may keep its DerivedTexels for this texture; null
    // where nothing can be kept.
    std::unique_ptr<DerivedTexels>* derived = nullptr;
};

class ProcessorRasterizer {
public:
    // Draws the triangles of a list (three vertices each) with the device's
    // conventions: pixel centres on whole coordinates, texture coordinates
    // 0..1 across the texture, vertex colours multiplying the texels, alpha
    // (or, `additive`, added) blending, nearest or bilinear sampling. A null
    // texture draws the vertex colours alone. The triangles are cut to `clip`
    // (which lies inside the canvas), and only the pixels inside `drawn`
    // change, each exactly as drawing inside all of `clip` changes it: a call
    // drawn once can be drawn again over any part of the picture alone.
    virtual void DrawTriangles(const MemoryCanvas& canvas, const DisplayRect& clip,
                               const DisplayRect& drawn, const MemoryTexels* texture,
                               const RenderVertex* vertices, int count, bool additive,
                               bool linear) = 0;

    // Copies `source` of the texture texel for texel with its top-left corner
    // at (x, y), multiplied by `argb` and blended by alpha as DrawTriangles
    // does; only the pixels inside `clip` change. `solid`: every texel of
    // `source` is opaque, so an untinted copy replaces the pixels.
    virtual void CopyTexels(const MemoryCanvas& canvas, const DisplayRect& clip,
                            const MemoryTexels& texture, const DisplayRect& source, int x, int y,
                            uint32_t argb, bool solid) = 0;

protected:
    ~ProcessorRasterizer() = default;
};

}  // namespace Lumo::Platform
