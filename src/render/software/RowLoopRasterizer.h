#pragma once

#include "platform/display/ProcessorRasterizer.h"

namespace Lumo {

// The memory image's triangle spans and blit rows behind the 3D device of a
// renderer that draws on the processor: the device's triangles go through the
// same span routines as transformed pictures on the memory road, its
// texel-for-texel alpha copies through the blit rows, each on the best instruction
// set the processor has. Holds no state of its own, so one instance serves
// every device: what it keeps between draws (the smoothed texels of pictures
// drawn bilinear, SmoothedTexels.h) it keeps with each texture.
class RowLoopRasterizer final : public Platform::ProcessorRasterizer {
public:
    void DrawTriangles(const Platform::MemoryCanvas& canvas, const Platform::DisplayRect& clip,
                       const Platform::DisplayRect& drawn, const Platform::MemoryTexels* texture,
                       const Platform::RenderVertex* vertices, int count, bool additive,
                       bool linear) override;
    void CopyTexels(const Platform::MemoryCanvas& canvas, const Platform::DisplayRect& clip,
                    const Platform::MemoryTexels& texture, const Platform::DisplayRect& source,
                    int x, int y, uint32_t argb, bool solid) override;
};

}  // namespace Lumo
