#include "platform/display/FrameRecording.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Lumo::Platform {

namespace {

// Past this many separate areas the calls are walked too often: the two
// whose joint rectangle adds the fewest pixels are drawn as one.
constexpr size_t kMostAreas = 16;
// Changes scattered wider than this (many small sprites moving all over the
// picture) cost more to sort into areas, and to draw area by area, than the
// whole frame costs to draw: past this many marks, or this many separate
// areas once those that touch are joined, the frame is drawn whole.
constexpr size_t kMostMarks = 256;
constexpr size_t kMostSeparateAreas = 48;
// Areas grown over calls that cannot be clipped exactly may reach further
// such calls, each growth a walk over the frame; past this many walks the
// frame is drawn whole.
constexpr int kMostGrowthWalks = 8;
// How far ahead a call taken out or put in is looked for.
constexpr size_t kLookAhead = 8;

bool Overlap(const DisplayRect& a, const DisplayRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Sharing an edge counts: two areas side by side are drawn as one.
bool Touch(const DisplayRect& a, const DisplayRect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

DisplayRect Union(const DisplayRect& a, const DisplayRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

int64_t PixelCount(const DisplayRect& rect) {
    return static_cast<int64_t>(rect.width) * rect.height;
}

// Joins into area `index` every other area it touches, again as long as it
// grows; answers where the joint area then lies (areas before it that were
// joined leave the list).
size_t AbsorbTouching(std::vector<DisplayRect>& areas, size_t index) {
    bool grew = true;
    while (grew) {
        grew = false;
        for (size_t j = 0; j < areas.size();) {
            if (j == index || !Touch(areas[index], areas[j])) {
                ++j;
                continue;
            }
            areas[index] = Union(areas[index], areas[j]);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
            if (j < index) {
                --index;
            }
            grew = true;
        }
    }
    return index;
}

// One sweep: each area takes in all that touch it. An area is left only
// once nothing touches it, and never grows after, so no later join can make
// it touch another: every join costs one walk over the areas.
void JoinTouching(std::vector<DisplayRect>& areas) {
    for (size_t i = 0; i < areas.size(); ++i) {
        i = AbsorbTouching(areas, i);
    }
}

// Joins areas two at a time, each time the pair whose rectangle adds the
// fewest pixels, until few enough are left; areas scattered far apart (leaves
// falling all over a picture) then stay apart instead of becoming the
// rectangle around them all. The areas neither touch nor overlap, and there
// are at most kMostSeparateAreas of them.
void JoinNearest(std::vector<DisplayRect>& areas) {
    while (areas.size() > kMostAreas) {
        size_t bestFirst = 0;
        size_t bestSecond = 1;
        int64_t bestAdded = -1;
        for (size_t i = 0; i < areas.size(); ++i) {
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const int64_t added = PixelCount(Union(areas[i], areas[j])) - PixelCount(areas[i]) -
                                      PixelCount(areas[j]);
                if (bestAdded < 0 || added < bestAdded) {
                    bestAdded = added;
                    bestFirst = i;
                    bestSecond = j;
                }
            }
        }
        areas[bestFirst] = Union(areas[bestFirst], areas[bestSecond]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestSecond));
        // The joint rectangle may reach others.
        AbsorbTouching(areas, bestFirst);
    }
}

void AddBounds(const FrameRecording& frame, size_t from, size_t to, const DisplayRect& whole,
               std::vector<DisplayRect>& areas) {
    for (size_t i = from; i < to; ++i) {
        const DisplayRect bounds = frame.Draw(i).bounds.Intersect(whole);
        if (!bounds.IsEmpty()) {
            areas.push_back(bounds);
        }
    }
}

}  // namespace

void FrameRecording::Clear() {
    mDraws.clear();
    mVertices.clear();
}

void FrameRecording::Add(RecordedDraw draw, const RenderVertex* vertices) {
    draw.firstVertex = static_cast<uint32_t>(mVertices.size());
    if (draw.vertexCount > 0) {
        mVertices.insert(mVertices.end(), vertices, vertices + draw.vertexCount);
    }
    mDraws.push_back(draw);
}

const RenderVertex* FrameRecording::Vertices(const RecordedDraw& draw) const {
    return draw.vertexCount > 0 ? mVertices.data() + draw.firstVertex : nullptr;
}

bool FrameRecording::Uses(const void* texture, size_t from) const {
    for (size_t i = from; i < mDraws.size(); ++i) {
        if (mDraws[i].texture == texture) {
            return true;
        }
    }
    return false;
}

bool FrameRecording::SameDraw(size_t index, const FrameRecording& other, size_t otherIndex) const {
    const RecordedDraw& a = mDraws[index];
    const RecordedDraw& b = other.mDraws[otherIndex];
    if (a.isClear != b.isClear || a.clearColor != b.clearColor || a.primitive != b.primitive ||
        a.texture != b.texture || a.textureVersion != b.textureVersion ||
        a.additive != b.additive || a.linear != b.linear || a.hasClip != b.hasClip ||
        (a.hasClip && !(a.clip == b.clip)) || a.vertexCount != b.vertexCount ||
        !(a.bounds == b.bounds)) {
        return false;
    }
    return a.vertexCount == 0 ||
           std::memcmp(Vertices(a), other.Vertices(b), a.vertexCount * sizeof(RenderVertex)) == 0;
}

std::vector<DisplayRect> ChangedAreas(const FrameRecording& previous, const FrameRecording& current,
                                      const DisplayRect& whole,
                                      const std::vector<DisplayRect>& redrawn) {
    // The calls are paired in order, each with an equal one of the other
    // frame; the ones left without a pair mark the areas. Outside them every
    // pixel meets the same calls in the same order in both frames.
    std::vector<DisplayRect> areas;
    for (const DisplayRect& area : redrawn) {
        const DisplayRect inside = area.Intersect(whole);
        if (!inside.IsEmpty()) {
            areas.push_back(inside);
        }
    }
    const auto mark = [&](const FrameRecording& frame, size_t index) {
        AddBounds(frame, index, index + 1, whole, areas);
    };
    const size_t oldCount = previous.Size();
    const size_t newCount = current.Size();
    size_t oldIndex = 0;
    size_t newIndex = 0;
    while (oldIndex < oldCount && newIndex < newCount) {
        if (current.SameDraw(newIndex, previous, oldIndex)) {
            ++oldIndex;
            ++newIndex;
            continue;
        }
        // A call taken out or put in shifts the rest: look a little ahead
        // on either side for the pair to carry on from.
        size_t skipOld = 0;
        size_t skipNew = 0;
        for (size_t ahead = 1; ahead <= kLookAhead && skipOld + skipNew == 0; ++ahead) {
            if (oldIndex + ahead < oldCount &&
                current.SameDraw(newIndex, previous, oldIndex + ahead)) {
                skipOld = ahead;
            } else if (newIndex + ahead < newCount &&
                       current.SameDraw(newIndex + ahead, previous, oldIndex)) {
                skipNew = ahead;
            }
        }
        if (skipOld + skipNew == 0) {
            skipOld = skipNew = 1;
        }
        for (size_t i = 0; i < skipOld; ++i) {
            mark(previous, oldIndex++);
        }
        for (size_t i = 0; i < skipNew; ++i) {
            mark(current, newIndex++);
        }
    }
    AddBounds(previous, oldIndex, oldCount, whole, areas);
    AddBounds(current, newIndex, newCount, whole, areas);
    const std::vector<DisplayRect> drawWhole{whole};
    if (areas.size() > kMostMarks) {
        return drawWhole;
    }
    bool widened = !areas.empty();
    for (int walks = 0; widened; ++walks) {
        JoinTouching(areas);
        if (areas.size() > kMostSeparateAreas || walks == kMostGrowthWalks) {
            return drawWhole;
        }
        JoinNearest(areas);
        widened = false;
        for (size_t i = 0; i < newCount; ++i) {
            const RecordedDraw& draw = current.Draw(i);
            if (draw.clipExact) {
                continue;
            }
            const DisplayRect bounds = draw.bounds.Intersect(whole);
            for (DisplayRect& area : areas) {
                if (Overlap(area, bounds) && !area.Contains(bounds)) {
                    area = Union(area, bounds);
                    widened = true;
                }
            }
        }
    }
    return areas;
}

void CoverMask::Reset(int width, int height) {
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    mAll = false;
    mCovered.assign(static_cast<size_t>(mWidth) * mHeight, 0);
}

void CoverMask::Cover(const DisplayRect& rect) {
    if (mAll) {
        return;
    }
    const DisplayRect inside = rect.Intersect(DisplayRect{0, 0, mWidth, mHeight});
    if (inside.IsEmpty()) {
        return;
    }
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        std::memset(mCovered.data() + static_cast<size_t>(y) * mWidth + inside.x, 1,
                    static_cast<size_t>(inside.width));
    }
}

void CoverMask::CoverAll() {
    mAll = true;
}

std::vector<DisplayRect> CoverMask::Uncovered() const {
    std::vector<DisplayRect> bands;
    if (mAll) {
        return bands;
    }
    for (int top = 0; top < mHeight; top += kBandRows) {
        const int bottom = std::min(top + kBandRows, mHeight);
        int left = mWidth;
        int right = 0;
        int first = bottom;
        int last = top;
        for (int y = top; y < bottom; ++y) {
            const uint8_t* row = mCovered.data() + static_cast<size_t>(y) * mWidth;
            const void* gap = std::memchr(row, 0, static_cast<size_t>(mWidth));
            if (gap == nullptr) {
                continue;
            }
            left = std::min(left, static_cast<int>(static_cast<const uint8_t*>(gap) - row));
            int end = mWidth;
            while (row[end - 1] != 0) {
                --end;
            }
            right = std::max(right, end);
            first = std::min(first, y);
            last = y + 1;
        }
        if (left < right) {
            bands.push_back(DisplayRect{left, first, right - left, last - first});
        }
    }
    return bands;
}

}  // namespace Lumo::Platform
