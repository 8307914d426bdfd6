#include "render/Rect.h"

#include <algorithm>

namespace Lumo {

Rect Rect::Intersection(const Rect& other) const {
    const int left = std::max(mX, other.mX);
    const int right = std::min(mX + mWidth, other.mX + other.mWidth);
    const int top = std::max(mY, other.mY);
    const int bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    const int width = right - left;
    const int height = bottom - top;
    if (width < 0 || height < 0) {
        return Rect(0, 0, 0, 0);
    }
    return Rect(left, top, width, height);
}

Rect Rect::Union(const Rect& other) const {
    const int left = std::min(mX, other.mX);
    const int top = std::min(mY, other.mY);
    const int right = std::max(mX + mWidth, other.mX + other.mWidth);
    const int bottom = std::max(mY + mHeight, other.mY + other.mHeight);
    return Rect(left, top, right - left, bottom - top);
}

TRectD TRectD::Intersection(const TRectD& other) const {
    const double left = std::max(mX, other.mX);
    const double right = std::min(mX + mWidth, other.mX + other.mWidth);
    const double top = std::max(mY, other.mY);
    const double bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    const double width = right - left;
    const double height = bottom - top;
    if (width < 0 || height < 0) {
        return TRectD(0, 0, 0, 0);
    }
    return TRectD(left, top, width, height);
}

}  // namespace Lumo
