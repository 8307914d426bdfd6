/*
 * Computes overlaps and bounding unions of integer and double rectangles; one template serves both
 * overlap types, so both clip by the same rule.
 */
#include "render/Rect.h"

#include <algorithm>

namespace Lumo {

namespace {

// The overlap of two rectangles of either coordinate type; empty at the origin
// when they do not meet.
template <typename R>
R Intersect(const R& a, const R& b) {
    const auto left = std::max(a.mX, b.mX);
    const auto right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    const auto top = std::max(a.mY, b.mY);
    const auto bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    const auto width = right - left;
    const auto height = bottom - top;
    // Example: (0,0,10,10) and (10,0,5,5) give width 0, not negative, so the result is (10,0,0,5);
    // (0,0,10,10) and (20,0,5,5) give (0,0,0,0).
    if (width < 0 || height < 0) {
        return R(0, 0, 0, 0);
    }
    return R(left, top, width, height);
}

}  // namespace

Rect Rect::Intersection(const Rect& other) const {
    return Intersect(*this, other);
}

Rect Rect::Union(const Rect& other) const {
    const int left = std::min(mX, other.mX);
    const int top = std::min(mY, other.mY);
    const int right = std::max(mX + mWidth, other.mX + other.mWidth);
    const int bottom = std::max(mY + mHeight, other.mY + other.mHeight);
    return Rect(left, top, right - left, bottom - top);
}

TRectD TRectD::Intersection(const TRectD& other) const {
    return Intersect(*this, other);
}

}  // namespace Lumo
