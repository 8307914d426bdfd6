#pragma once

#include <utility>
#include <vector>

#include "render/Rect.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class titem;

// The pixels of a clip rectangle that opaque pictures cover, row by row, as
// merged column ranges. Only boxes whose edges lie on whole pixels count:
// those fill the same pixels whichever road draws them.
class OpaqueCover {
public:
    explicit OpaqueCover(const Rect& clip);

    // Marks the pixels of the box covered, when its edges lie on whole pixels.
    void Add(const FRect& box);
    // The pixels of the clip that a drawing of the box may touch: the box
    // widened by a pixel on every side, so that no road's rounding reaches
    // past it. False when that is empty or the box is no usable rectangle.
    bool Touched(const FRect& box, Rect& pixels) const;
    // The smallest rectangle holding every touched pixel that is not
    // covered; false when there is none.
    bool UncoveredBounds(const FRect& box, Rect& bounds) const;
    const Rect& Clip() const { return mClip; }

private:
    using Span = std::pair<int, int>;  // columns [first, second), in order

    Rect mClip;
    std::vector<std::vector<Span>> mRows;
};

// For items about to be drawn in this order, each moved by its offset into
// the clip's coordinates: the part of the clip each needs to draw into, so
// that no pixel painted over by opaque pictures drawn after it is drawn. An
// empty rectangle marks an item hidden entirely; other items keep the whole
// clip. Only plain picture items (one image, no cross-fade, particles or
// echo) are ever narrowed or hide others.
std::vector<Rect> FindVisibleParts(const std::vector<titem*>& items,
                                   const std::vector<LumoVector2>& offsets, const Rect& clip);
// The same within the cover's clip; the cover is left holding every pixel the
// items' opaque pictures paint over, so that what is drawn before them all can
// be left out where they hide it.
std::vector<Rect> FindVisibleParts(const std::vector<titem*>& items,
                                   const std::vector<LumoVector2>& offsets, OpaqueCover& cover);

}  // namespace Lumo
