// Drawing calls of the SDL 3D device, described so they can be kept and
// compared, and drawn into a render target whole or inside one area.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/display/FrameRecording.h"
#include "platform/display/OpacityMap.h"
#include "platform/display/sdl/SdlQuads.h"
#include "platform/display/sdl/SdlTextures.h"

namespace Lumo::Platform {

class SdlDrawer {
public:
    // `software`: SDL's software renderer, which copies to whole pixels only
    // and blends on the processor.
    SdlDrawer(SDL_Renderer* renderer, bool software) : mRenderer(renderer), mSoftware(software) {}

    // The record of a call made with the given state into a target of the
    // given size.
    RecordedDraw Describe(Primitive primitive, const SdlTexture* texture,
                          const RenderVertex* vertices, int count, bool additive, bool linear,
                          const DisplayRect* clip, const DisplayRect& whole) const;
    static RecordedDraw DescribeClear(uint32_t argb, const DisplayRect& whole);

    // Marks in `cover` the pixels the call paints with solid texels.
    void CoverSolid(const RecordedDraw& draw, const RenderVertex* vertices,
                    const SdlTexture* texture, CoverMask& cover);

    // Draws the call into the bound target: whole, or only inside `area`.
    DisplayResult Execute(const RecordedDraw& draw, const RenderVertex* vertices,
                          SdlTexture* texture, const DisplayRect* area);

private:
    bool CopyAlignedQuad(SdlTexture& texture, const RenderVertex* v, SDL_BlendMode blend,
                         bool linear);
    int CopyByOpacity(const SdlTexture& texture, const SDL_Rect& src, const SDL_FRect& dst,
                      SDL_BlendMode blend, uint32_t alphaMod);
    DisplayResult DrawLines(const RenderVertex* vertices, int count, SDL_BlendMode blend);
    DisplayResult DrawGeometry(const RecordedDraw& draw, const RenderVertex* vertices,
                               SdlTexture* texture, SDL_BlendMode blend);
    void SnapRectangleToPixels(const RenderVertex* vertices, int count);
    DisplayResult Clear(uint32_t argb, const DisplayRect* area);

    SDL_Renderer* mRenderer;
    bool mSoftware;
    std::vector<OpacityMap::Piece> mPieces;
    std::vector<SDL_Vertex> mVertices;
    std::vector<SDL_Point> mPoints;
    std::vector<int> mIndices;
};

}  // namespace Lumo::Platform
