#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/DisplayTypes.h"
#include "platform/display/RenderDevice.h"

namespace Lumo::Platform {

// One drawing call into a render target, with the state it was made in, kept
// so that a processor-drawn frame can be compared with the one before it and
// only the parts that differ drawn again.
struct RecordedDraw {
    bool isClear = false;
    uint32_t clearColor = 0;
    Primitive primitive = Primitive::TriangleList;
    // The texture is only compared, never used through this record: a texture
    // made later at the same address has a new version.
    const void* texture = nullptr;
    uint64_t textureVersion = 0;
    bool additive = false;
    bool linear = false;
    bool hasClip = false;
    DisplayRect clip;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    // The target pixels the call can change.
    DisplayRect bounds;
    // Drawn with a clip rectangle inside its bounds, the call changes exactly
    // the pixels the whole call would there. Stretched and turned pictures
    // sample from where their clipped part starts, so they are redrawn whole.
    bool clipExact = false;
};

class FrameRecording {
public:
    void Clear();
    void Add(RecordedDraw draw, const RenderVertex* vertices);

    size_t Size() const { return mDraws.size(); }
    const RecordedDraw& Draw(size_t index) const { return mDraws[index]; }
    const RenderVertex* Vertices(const RecordedDraw& draw) const;
    bool Uses(const void* texture, size_t from) const;

    // Whether call `index` here and call `otherIndex` of `other` draw the
    // same pixels.
    bool SameDraw(size_t index, const FrameRecording& other, size_t otherIndex) const;

private:
    std::vector<RecordedDraw> mDraws;
    std::vector<RenderVertex> mVertices;
};

// The areas of `whole` to draw `current` again in, over a target that shows
// `previous`, so that it shows what drawing all of `current` would have left.
// Calls that differ between the two (after the common beginning and end) mark
// their bounds, old and new, and so does each of `redrawn`: the pixels that
// nothing solid in `current` covers, whose picture builds on the one before
// (elsewhere drawing the same calls twice is the same as drawing them once).
// Areas that touch are joined, past a few areas the two nearest are joined,
// and a call that cannot be clipped exactly widens the area it reaches into
// to its whole bounds. The areas never overlap, so no pixel is drawn twice.
// Changes scattered too widely to be worth sorting answer `whole` alone.
// Empty when nothing differs and nothing is to be drawn again.
std::vector<DisplayRect> ChangedAreas(const FrameRecording& previous, const FrameRecording& current,
                                      const DisplayRect& whole,
                                      const std::vector<DisplayRect>& redrawn = {});

// Which pixels of a target a frame has covered with something solid.
class CoverMask {
public:
    void Reset(int width, int height);
    void Cover(const DisplayRect& rect);
    void CoverAll();
    // The pixels left uncovered, band by band of rows: the rectangle round
    // those of each band, none where every pixel is covered.
    std::vector<DisplayRect> Uncovered() const;

private:
    // Rows a band of uncovered pixels spans at most.
    static constexpr int kBandRows = 16;

    int mWidth = 0;
    int mHeight = 0;
    bool mAll = false;
    std::vector<uint8_t> mCovered;
};

}  // namespace Lumo::Platform
