#pragma once

#include <vector>

#include "render/imagelib/Image.h"

namespace Lumo {

// Which cel of a multi-cel picture shows at which time. The resource loading
// fills type, delays and frame map from the resource, finishes the record with
// Compute and attaches a copy to the image; after that the record is immutable.
class CelAnimation {
public:
    enum AnimType {
        AnimType_None = 0,
        AnimType_Once = 1,
        AnimType_PingPong = 2,
        AnimType_Loop = 3
    };

    int mAnimType = AnimType_None;
    int mFrameDelay = 1;              // ms, for frames without a delay of their own
    int mNumFrames = 1;               // frame positions in one cycle
    std::vector<int> mPerFrameDelay;  // ms per position; empty: every frame uses mFrameDelay
    std::vector<int> mFrameMap;       // cel at each position; empty: position n shows cel n
    int mTotalAnimTime = 0;           // ms, length of one cycle

    // A cel is at least one pixel wide and high, so no picture holds more
    // rows or columns of cels than the largest picture has pixels per side.
    static constexpr int kMostCelsPerSide = ImageLib::kMaxPictureSide;

    CelAnimation() = default;
    CelAnimation(const CelAnimation&) = default;
    CelAnimation& operator=(const CelAnimation&) = default;

    // Finishes the record. celCount is the larger of the image's rows and
    // columns, at most kMostCelsPerSide. A cycle longer than an int holds is
    // cut to the longest one.
    void Compute(int celCount, int beginDelay, int endDelay);
    // Grows the per-frame delays with zeros as needed and stores one delay.
    void SetDelay(int position, int delay);
    int GetFrame(int time) const;
    int GetCel(int time) const;
};

}  // namespace Lumo
