// Drawing calls of the SDL 3D device carried out on the processor into a
// render target kept in memory, with the pixel loops of the layer above.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/display/FrameRecording.h"
#include "platform/display/OpacityMap.h"
#include "platform/display/ProcessorRasterizer.h"
#include "platform/display/sdl/SdlQuads.h"
#include "platform/display/sdl/SdlTextures.h"

namespace Lumo::Platform {

class MemoryDrawer {
public:
    explicit MemoryDrawer(ProcessorRasterizer& rasterizer) : mRasterizer(rasterizer) {}

    // Draws the call into the target: whole, or only inside `area`, where
    // every call changes exactly the pixels the whole call would there.
    DisplayResult Execute(const RecordedDraw& draw, const RenderVertex* vertices,
                          const SdlTexture* texture, const DisplayRect* area,
                          const MemoryCanvas& canvas);

private:
    void CopyByOpacity(const MemoryCanvas& canvas, const DisplayRect& clip,
                       const SdlTexture& texture, const AlignedCopy& copy, uint32_t argb);
    void DrawLines(const MemoryCanvas& canvas, const DisplayRect& clip,
                   const RenderVertex* vertices, int count, bool additive);
    void DrawTriangles(const MemoryCanvas& canvas, const DisplayRect& clip,
                       const DisplayRect& drawn, const RecordedDraw& draw,
                       const RenderVertex* vertices, const SdlTexture* texture, bool linear);

    ProcessorRasterizer& mRasterizer;
    std::vector<OpacityMap::Piece> mPieces;
    std::vector<RenderVertex> mTriangles;
    std::vector<SDL_Point> mPoints;
};

}  // namespace Lumo::Platform
