// Which upright quads in one opaque colour the memory drawer paints solid,
// found by drawing each once over black and once over white: where the two
// pictures agree, the quad replaced what was there. A picture drawn bilinear
// between pixel centres (the play screen's backdrop tiles, a pixel's sample
// half way between texels) is solid or not by where its samples fall, which
// only drawing it tells to the byte. The answers are kept, so a quad drawn at
// every frame is tried once; a quad that samples a texel short of opaque is
// not tried and takes no room among them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/DisplayTypes.h"
#include "platform/display/FrameRecording.h"
#include "platform/display/OpacityMap.h"
#include "platform/display/ProcessorRasterizer.h"
#include "platform/display/RenderDevice.h"
#include "platform/display/sdl/MemoryDrawing.h"
#include "platform/display/sdl/SdlTextures.h"

namespace Lumo::Platform {

class SolidQuads {
public:
    explicit SolidQuads(MemoryDrawer& drawer) : mDrawer(drawer) {}

    // Covers in `cover` the pixels of a `width` x `height` target that the
    // call paints solid, where it is a quad along the axes in one opaque
    // colour whose texels are all opaque; copies texel for texel are left to
    // their texture's opacity map.
    void Cover(const RecordedDraw& draw, const RenderVertex* vertices, const SdlTexture* texture,
               int width, int height, CoverMask& cover);

private:
    // The pixels a quad painted solid, or an empty rectangle, for the call
    // with these vertices on a target of this size.
    struct Answer {
        RecordedDraw draw;
        RenderVertex vertices[4];
        int width = 0;
        int height = 0;
        DisplayRect solid;
        // When it was last asked for, in questions asked.
        uint64_t lastAsked = 0;
    };

    static bool SameCall(const Answer& answer, const RecordedDraw& draw,
                         const RenderVertex* vertices, int width, int height);
    DisplayRect Try(const RecordedDraw& draw, const RenderVertex* vertices,
                    const SdlTexture* texture, const DisplayRect& pixels, int width, int height);

    MemoryDrawer& mDrawer;
    // The answers asked for lately, and the questions asked so far.
    std::vector<Answer> mAnswers;
    uint64_t mAsked = 0;
    // A target's worth of pixels to try calls on, and the first try's.
    std::vector<uint32_t> mScratch;
    std::vector<uint32_t> mOverBlack;
    // The opacity pieces of the texels a quad samples.
    std::vector<OpacityMap::Piece> mPieces;
};

}  // namespace Lumo::Platform
