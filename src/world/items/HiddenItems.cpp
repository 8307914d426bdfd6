/*
 * Works out, for items drawn in order, which part of a clip rectangle each one still needs to
 * draw, leaving out pixels that opaque pictures drawn later paint over. OpaqueCover records
 * covered pixels per clip row as sorted, disjoint column spans built from boxes on whole pixels.
 * FindVisibleParts walks the items from the last drawn back to the first. For each plain picture
 * it asks the cover for the uncovered bounds of the widened box, then adds the picture's opaque
 * box once its fade is complete. Only items of the exact image or animation kinds, with no
 * particles or cross-fade, take part.
 */
#include "world/items/HiddenItems.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "world/items/TItemKinds.h"
#include "world/scene/TImg.h"

namespace Lumo {
namespace {

// Whole pixel positions, allowing for the rounding of float sums.
bool OnWholePixel(float value) {
    // The tolerance is 1e-3, so 12.0004 counts as pixel 12 and 12.01 does not.
    return std::fabs(value - std::round(value)) < 1e-3f;
}

// The image an item draws when the item is a plain picture: the image item
// kinds whose draw is their drawable alone, with no particles and no
// cross-fade going on.
timg* PlainPicture(titem* item) {
    // The type must match exactly, so kinds derived from these two are left out.
    if (typeid(*item) != typeid(titem_img) && typeid(*item) != typeid(titem_anim)) {
        return nullptr;
    }
    tdraw_subst& drawable = item->get_drawable();
    if (item->get_particle_system() != nullptr || drawable.get_previous() != nullptr) {
        return nullptr;
    }
    return drawable.get_current();
}

// The drawable draws its image at the alpha its fade has reached.
bool FadeComplete(titem* item) {
    const tdraw_subst& drawable = item->get_drawable();
    return drawable.get_fade_duration() <= 1e-6f ||
           drawable.get_fade_elapsed() >= drawable.get_fade_duration();
}

FRect Moved(FRect box, const LumoVector2& offset) {
    box.x += offset.x;
    box.y += offset.y;
    return box;
}

}  // namespace

OpaqueCover::OpaqueCover(const Rect& clip)
    : mClip(clip), mRows(static_cast<size_t>(std::max(clip.mHeight, 0))) {}

void OpaqueCover::Add(const FRect& box) {
    const float right = box.x + box.width;
    const float bottom = box.y + box.height;
    // Boxes off the pixel grid are not added, so partly covered pixels are never counted as
    // covered.
    if (!OnWholePixel(box.x) || !OnWholePixel(box.y) || !OnWholePixel(right) ||
        !OnWholePixel(bottom)) {
        return;
    }
    const int first = std::max(static_cast<int>(std::round(box.x)), mClip.mX);
    const int end = std::min(static_cast<int>(std::round(right)), mClip.mX + mClip.mWidth);
    const int top = std::max(static_cast<int>(std::round(box.y)), mClip.mY);
    // The box is clamped to the clip. A box outside the clip's rows leaves top ≥ last and marks
    // nothing.
    const int last = std::min(static_cast<int>(std::round(bottom)), mClip.mY + mClip.mHeight);
    if (first >= end) {
        return;
    }
    for (int y = top; y < last; ++y) {
        std::vector<Span>& row = mRows[static_cast<size_t>(y - mClip.mY)];
        Span merged(first, end);
        // Spans that overlap or touch the new one join it.
        auto kept = std::remove_if(row.begin(), row.end(), [&](const Span& span) {
            // Spans that merely touch the new one join it. With [0,5) and [8,10) in the row,
            // adding [5,8) merges everything into [0,10).
            if (span.second < merged.first || span.first > merged.second) {
                return false;
            }
            merged.first = std::min(merged.first, span.first);
            merged.second = std::max(merged.second, span.second);
            return true;
        });
        row.erase(kept, row.end());
        // Inserting at the sorted place keeps each row ordered and disjoint, which UncoveredBounds
        // relies on.
        row.insert(std::lower_bound(row.begin(), row.end(), merged), merged);
    }
}

bool OpaqueCover::Touched(const FRect& box, Rect& pixels) const {
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) ||
        !std::isfinite(box.height) || std::fabs(box.x) > 1e6f || std::fabs(box.y) > 1e6f ||
        box.width > 1e6f || box.height > 1e6f) {
        // Non-finite or huge coordinates are refused, so the int conversions below stay in range.
        return false;
    }
    // Example: x 10.5 and width 4 give columns 9 up to 16 before clamping to the clip.
    const int first = std::max(static_cast<int>(std::floor(box.x)) - 1, mClip.mX);
    const int end =
        std::min(static_cast<int>(std::ceil(box.x + box.width)) + 1, mClip.mX + mClip.mWidth);
    const int top = std::max(static_cast<int>(std::floor(box.y)) - 1, mClip.mY);
    const int last =
        std::min(static_cast<int>(std::ceil(box.y + box.height)) + 1, mClip.mY + mClip.mHeight);
    // pixels is written even when the range is empty.
    pixels = Rect(first, top, end - first, last - top);
    return first < end && top < last;
}

bool OpaqueCover::UncoveredBounds(const FRect& box, Rect& bounds) const {
    Rect touched;
    if (!Touched(box, touched)) {
        return false;
    }
    const int end = touched.mX + touched.mWidth;
    int left = end, right = touched.mX, top = -1, bottom = -1;
    for (int y = touched.mY; y < touched.mY + touched.mHeight; ++y) {
        const std::vector<Span>& row = mRows[static_cast<size_t>(y - mClip.mY)];
        // The uncovered columns of the row are the gaps between its spans,
        // which lie in order.
        int at = touched.mX;
        bool any = false;
        for (const Span& span : row) {
            // Example: touched columns [9,16) with row spans [0,12) and [14,20). The cursor moves
            // to 12, the gap [12,14) counts as uncovered, and the cursor then passes 16, so only
            // columns 12 and 13 count.
            if (span.first > at && at < end) {
                left = std::min(left, at);
                right = std::max(right, std::min(span.first, end));
                any = true;
            }
            at = std::max(at, span.second);
        }
        if (at < end) {
            left = std::min(left, at);
            right = end;
            any = true;
        }
        if (any) {
            top = top < 0 ? y : top;
            bottom = y + 1;
        }
    }
    // top stays -1 when every touched row is fully covered.
    if (top < 0) {
        return false;
    }
    bounds = Rect(left, top, right - left, bottom - top);
    return true;
}

std::vector<Rect> FindVisibleParts(const std::vector<titem*>& items,
                                   const std::vector<LumoVector2>& offsets, const Rect& clip) {
    OpaqueCover cover(clip);
    return FindVisibleParts(items, offsets, cover);
}

std::vector<Rect> FindVisibleParts(const std::vector<titem*>& items,
                                   const std::vector<LumoVector2>& offsets, OpaqueCover& cover) {
    const Rect clip = cover.Clip();
    std::vector<Rect> parts(items.size(), clip);
    // The walk starts from the last-drawn item, so the cover holds only pixels painted by items
    // drawn after the current one.
    for (size_t i = items.size(); i-- > 0;) {
        timg* picture = PlainPicture(items[i]);
        FRect box;
        if (picture == nullptr || !picture->get_drawn_box(box)) {
            continue;
        }
        Rect touched, uncovered;
        // An item whose widened box misses the clip or is no usable rectangle keeps the whole
        // clip.
        if (!cover.Touched(Moved(box, offsets[i]), touched)) {
            continue;
        }
        if (!cover.UncoveredBounds(Moved(box, offsets[i]), uncovered)) {
            // A fully covered item gets a zero-size rectangle at the clip's origin.
            parts[i] = Rect(clip.mX, clip.mY, 0, 0);
            continue;
        }
        parts[i] = uncovered;
        // The item's own opaque box is added after its part is found, so it hides only items drawn
        // before it. It is added only once its fade is done.
        if (FadeComplete(items[i]) && picture->get_opaque_box(box)) {
            cover.Add(Moved(box, offsets[i]));
        }
    }
    return parts;
}

}  // namespace Lumo
