#include "render/software/TriangleSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/display/PixelCoverage.h"
#include "render/software/SpanRows.h"

namespace Lumo {
namespace {

constexpr double kFixedOne = Platform::kRasterFixedOne;

// A linear attribute over the triangle: value = base + dx x (px - x0) + dy x (py - y0).
struct Plane {
    double mDx = 0;
    double mDy = 0;
    double mBase = 0;

    double At(double offsetX, double offsetY) const {
        return mBase + mDx * offsetX + mDy * offsetY;
    }
};

struct TriangleShape {
    double x[3];
    double y[3];
    double area;
};

Plane MakePlane(const TriangleShape& s, double a0, double a1, double a2) {
    Plane p;
    p.mBase = a0;
    p.mDx = ((a1 - a0) * (s.y[2] - s.y[0]) - (a2 - a0) * (s.y[1] - s.y[0])) / s.area;
    p.mDy = ((a2 - a0) * (s.x[1] - s.x[0]) - (a1 - a0) * (s.x[2] - s.x[0])) / s.area;
    return p;
}

// Values a row walks are kept within 2^61 either way, so that a value plus a
// row's worth of steps (fewer than 2^31 of at most 2^31 each, past which a
// step never fits the row loops) stays inside 64 bits.
constexpr double kWalkLimit = 2305843009213693952.0;  // 2^61

// A row's first value, truncated toward zero as the row loops' fixed point
// is; NaN, which no finite triangle gives, is 0.
inline int64_t FixedStart(double value) {
    return value == value ? static_cast<int64_t>(std::clamp(value, -kWalkLimit, kWalkLimit)) : 0;
}

// A step per pixel, rounded to the nearest.
inline int64_t FixedStep(double value) {
    return value == value ? std::llround(std::clamp(value, -kWalkLimit, kWalkLimit)) : 0;
}

inline bool FitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

// floor(n / d) for d > 0.
inline int64_t FloorDivide(int64_t n, int64_t d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// What one row of a triangle walks, exactly, in 64 bits: the texture position
// and (with vertex colours) the colour channels at its first pixel and their
// steps per pixel, in the fixed point of SpanRows::TriangleWalk.
struct RowValues {
    enum Axis : int { kU, kV, kAlpha, kRed, kGreen, kBlue, kAxisCount };
    int64_t mStart[kAxisCount] = {};
    int64_t mStep[kAxisCount] = {};
    // Any value below 0 or above mHigh draws as 0 or mHigh does: texture
    // positions are clamped to the texture (a bilinear sample half a texel
    // further), colour channels to 0..255.
    int64_t mHigh[kAxisCount] = {};
    int mAxes = 0;

    // Where the walk of `axis` over `count` pixels never leaves 32 bits.
    bool Fits(int axis, int count) const {
        return FitsInt32(mStep[axis]) && FitsInt32(mStart[axis]) &&
               FitsInt32(mStart[axis] + static_cast<int64_t>(count - 1) * mStep[axis]);
    }

    // The pixels [first, end) of `count` whose value of `axis` lies within
    // 0..mHigh: before them it lies on the side the step comes from, after
    // them on the other.
    std::pair<int, int> Inside(int axis, int count) const {
        const int64_t start = mStart[axis];
        const int64_t step = mStep[axis];
        int64_t first = 0;
        int64_t end = count;
        if (step > 0) {
            first = -FloorDivide(start, step);  // the first i with start + i step >= 0
            end = FloorDivide(mHigh[axis] - start, step) + 1;
        } else if (step < 0) {
            first = -FloorDivide(mHigh[axis] - start, -step);
            end = FloorDivide(start, -step) + 1;
        } else if (start < 0 || start > mHigh[axis]) {
            end = 0;
        }
        const auto within = [count](int64_t i) {
            return static_cast<int>(std::clamp<int64_t>(i, 0, count));
        };
        return {within(first), within(end)};
    }
};

using WalkField = int32_t SpanRows::TriangleWalk::*;
constexpr WalkField kWalkStarts[RowValues::kAxisCount] = {
    &SpanRows::TriangleWalk::mU,   &SpanRows::TriangleWalk::mV,     &SpanRows::TriangleWalk::mAlpha,
    &SpanRows::TriangleWalk::mRed, &SpanRows::TriangleWalk::mGreen, &SpanRows::TriangleWalk::mBlue};
constexpr WalkField kWalkSteps[RowValues::kAxisCount] = {
    &SpanRows::TriangleWalk::mDu,     &SpanRows::TriangleWalk::mDv,
    &SpanRows::TriangleWalk::mDAlpha, &SpanRows::TriangleWalk::mDRed,
    &SpanRows::TriangleWalk::mDGreen, &SpanRows::TriangleWalk::mDBlue};

// A row whose values would leave 32 bits (texture positions far beyond the
// texture, colours of a sliver thinner than their rounding) is cut where each
// such value enters and leaves 0..mHigh: inside, the pieces walk as they
// are; outside, they hold the nearest end, which draws the same pixels.
// Only the pixels [from, to) of the row's `count` are drawn.
void DrawRowInPieces(SpanRows::TriangleRowFn rowLoop, uint32_t* out, int count, int from, int to,
                     const RowValues& row, const SpanTexture& texture, const SpanColor& color) {
    bool held[RowValues::kAxisCount] = {};
    std::pair<int, int> inside[RowValues::kAxisCount];
    for (int axis = 0; axis < row.mAxes; ++axis) {
        held[axis] = !row.Fits(axis, count);
        if (held[axis]) {
            inside[axis] = row.Inside(axis, count);
        }
    }
    for (int first = from, end = from; first < to; first = end) {
        // The piece ends at the next cut.
        end = to;
        for (int axis = 0; axis < row.mAxes; ++axis) {
            if (held[axis]) {
                for (const int cut : {inside[axis].first, inside[axis].second}) {
                    end = cut > first ? std::min(end, cut) : end;
                }
            }
        }
        SpanRows::TriangleWalk walk{};
        for (int axis = 0; axis < row.mAxes; ++axis) {
            const int64_t step = row.mStep[axis];
            int64_t start = 0;
            int64_t pieceStep = 0;
            if (!held[axis]) {
                start = row.mStart[axis] + first * step;
                pieceStep = step;
            } else if (first >= inside[axis].first && end <= inside[axis].second) {
                start = row.mStart[axis] + first * step;
                // Two pixels a step apart both lie within 0..mHigh only when
                // the step fits 32 bits; a piece of one pixel never steps.
                pieceStep = end - first > 1 ? step : 0;
            } else {
                // Before the values enter 0..mHigh they lie on the side the
                // step comes from.
                const bool low = (first < inside[axis].first) == (step > 0) &&
                                 !(step == 0 && row.mStart[axis] > row.mHigh[axis]);
                start = low ? 0 : row.mHigh[axis];
            }
            walk.*kWalkStarts[axis] = static_cast<int32_t>(start);
            walk.*kWalkSteps[axis] = static_cast<int32_t>(pieceStep);
        }
        rowLoop(out + first, end - first, walk, texture, color);
    }
}

constexpr double kInt32Limit = 2147483647.0;

// Where no row of a triangle can walk the plane's value out of 32 bits: no
// start lies further from 0 than the plane's largest value over the box
// `reachX` x `reachY` around the top corner (with room for the rounding of its
// terms), and a walk of at most `width` pixels strays from the plane by half
// a unit a pixel (its rounded step) and one (its truncated start).
inline bool PlaneFitsWalks(const Plane& p, double reachX, double reachY, double width) {
    const double largest = std::abs(p.mBase) + std::abs(p.mDx) * reachX + std::abs(p.mDy) * reachY;
    return largest * (1 + 1e-9) + width + 2 < kInt32Limit;
}

// Where a row's walk from `start` by `step` over `count` pixels stays within
// 32 bits: its ends lie a whole step inside them, which covers truncating the
// start toward zero.
inline bool WalkFits(double start, int64_t step, int count) {
    const double end = start + static_cast<double>(count - 1) * static_cast<double>(step);
    return start > -kInt32Limit && start < kInt32Limit && end > -kInt32Limit && end < kInt32Limit;
}

template <bool Linear, bool Tinted, bool VertexColors, bool Blended, bool Additive, bool Dest888>
void DrawTexturedTriangle(const SpanVertex& a, const SpanVertex& b, const SpanVertex& c,
                          uint32_t* destination, int rowBytes, const SpanBounds& bounds,
                          const SpanBounds& drawn, const SpanTexture& texture,
                          const SpanColor& color) {
    std::array<const SpanVertex*, 3> v = {&a, &b, &c};
    std::sort(v.begin(), v.end(),
              [](const SpanVertex* l, const SpanVertex* r) { return l->mY < r->mY; });

    TriangleShape shape;
    for (int i = 0; i < 3; ++i) {
        shape.x[i] = v[i]->mX / kFixedOne;
        shape.y[i] = v[i]->mY / kFixedOne;
    }
    shape.area = (shape.x[1] - shape.x[0]) * (shape.y[2] - shape.y[0]) -
                 (shape.x[2] - shape.x[0]) * (shape.y[1] - shape.y[0]);
    if (shape.area == 0) {
        return;
    }

    const Plane pu = MakePlane(shape, v[0]->mU, v[1]->mU, v[2]->mU);
    const Plane pv = MakePlane(shape, v[0]->mV, v[1]->mV, v[2]->mV);
    Plane pa, pr, pg, pb;
    if constexpr (VertexColors) {
        pa = MakePlane(shape, v[0]->mAlpha, v[1]->mAlpha, v[2]->mAlpha);
        pr = MakePlane(shape, v[0]->mRed, v[1]->mRed, v[2]->mRed);
        pg = MakePlane(shape, v[0]->mGreen, v[1]->mGreen, v[2]->mGreen);
        pb = MakePlane(shape, v[0]->mBlue, v[1]->mBlue, v[2]->mBlue);
    }
    RowValues values;
    constexpr int axes = VertexColors ? RowValues::kAxisCount : RowValues::kAlpha;
    values.mAxes = axes;
    values.mStep[RowValues::kU] = FixedStep(pu.mDx);
    values.mStep[RowValues::kV] = FixedStep(pv.mDx);
    values.mHigh[RowValues::kU] = static_cast<int64_t>(texture.mMaxU) + 32768;
    values.mHigh[RowValues::kV] = static_cast<int64_t>(texture.mMaxV) + 32768;
    if constexpr (VertexColors) {
        values.mStep[RowValues::kAlpha] = FixedStep(pa.mDx);
        values.mStep[RowValues::kRed] = FixedStep(pr.mDx);
        values.mStep[RowValues::kGreen] = FixedStep(pg.mDx);
        values.mStep[RowValues::kBlue] = FixedStep(pb.mDx);
        for (int channel = RowValues::kAlpha; channel < RowValues::kAxisCount; ++channel) {
            values.mHigh[channel] = 255 << 16;
        }
    }

    bool stepsFit = true;
    for (int axis = 0; axis < axes; ++axis) {
        stepsFit = stepsFit && FitsInt32(values.mStep[axis]);
    }
    // Nearly always the whole triangle's walks fit 32 bits, and its rows
    // need no look of their own.
    const double left = std::min({shape.x[0], shape.x[1], shape.x[2]});
    const double right = std::max({shape.x[0], shape.x[1], shape.x[2]});
    const double reachX = std::max(shape.x[0] - left, right - shape.x[0]) + 1;
    const double reachY = shape.y[2] - shape.y[0] + 1;
    const double width = right - left + 1;
    bool triangleFits = stepsFit && PlaneFitsWalks(pu, reachX, reachY, width) &&
                        PlaneFitsWalks(pv, reachX, reachY, width);
    if constexpr (VertexColors) {
        triangleFits = triangleFits && PlaneFitsWalks(pa, reachX, reachY, width) &&
                       PlaneFitsWalks(pr, reachX, reachY, width) &&
                       PlaneFitsWalks(pg, reachX, reachY, width) &&
                       PlaneFitsWalks(pb, reachX, reachY, width);
    }

    constexpr int rowIndex =
        (Linear ? TriangleSpanFlag::Linear : 0) | (Tinted ? TriangleSpanFlag::Tinted : 0) |
        (VertexColors ? TriangleSpanFlag::VertexColors : 0) |
        (Blended ? TriangleSpanFlag::Blended : 0) | (Additive ? SpanRows::kTriangleAdditive : 0) |
        (Dest888 ? SpanRows::kTriangleDest888 : 0);
    const SpanRows::TriangleRowFn rowLoop = SpanRows::Active().mTriangle[rowIndex];

    // Rows whose centre y satisfies y0 <= y < y2, within the bounds and the
    // drawn rows: each row is worked out on its own.
    const int firstRow =
        std::max({bounds.mTop, drawn.mTop, Platform::FirstPixelAtOrPast(shape.y[0])});
    const int endRow =
        std::min({bounds.mBottom, drawn.mBottom, Platform::FirstPixelAtOrPast(shape.y[2])});
    for (int row = firstRow; row < endRow; ++row) {
        const double y = row;
        const double longX =
            shape.x[0] + (y - shape.y[0]) * (shape.x[2] - shape.x[0]) / (shape.y[2] - shape.y[0]);
        const double shortX = y < shape.y[1]
                                  ? shape.x[0] + (y - shape.y[0]) * (shape.x[1] - shape.x[0]) /
                                                     (shape.y[1] - shape.y[0])
                                  : shape.x[1] + (y - shape.y[1]) * (shape.x[2] - shape.x[1]) /
                                                     (shape.y[2] - shape.y[1]);
        const int firstColumn =
            std::max(bounds.mLeft, Platform::FirstPixelAtOrPast(std::min(longX, shortX)));
        const int endColumn =
            std::min(bounds.mRight, Platform::FirstPixelAtOrPast(std::max(longX, shortX)));
        // The row starts where it does in the bounds, and its drawn pixels
        // [from, to) are walked on to from there, so that they get the
        // values the whole row gives them.
        const int count = endColumn - firstColumn;
        const int from = std::clamp(drawn.mLeft - firstColumn, 0, count);
        const int to = std::clamp(drawn.mRight - firstColumn, from, count);
        if (from >= to) {
            continue;
        }

        const double offsetX = firstColumn - shape.x[0];
        const double offsetY = y - shape.y[0];
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(destination) +
                                                    static_cast<intptr_t>(row) * rowBytes) +
                        firstColumn;
        double starts[RowValues::kAxisCount] = {pu.At(offsetX, offsetY), pv.At(offsetX, offsetY)};
        if constexpr (VertexColors) {
            starts[RowValues::kAlpha] = pa.At(offsetX, offsetY);
            starts[RowValues::kRed] = pr.At(offsetX, offsetY);
            starts[RowValues::kGreen] = pg.At(offsetX, offsetY);
            starts[RowValues::kBlue] = pb.At(offsetX, offsetY);
        }
        bool fits = triangleFits;
        if (!fits) {
            fits = stepsFit;
            for (int axis = 0; axis < axes; ++axis) {
                fits = fits && WalkFits(starts[axis], values.mStep[axis], count);
            }
        }
        if (fits) {
            // Every value of the row fits 32 bits, so the first drawn
            // pixel's is its own start plus `from` steps.
            SpanRows::TriangleWalk walk{};
            for (int axis = 0; axis < axes; ++axis) {
                const int64_t step = values.mStep[axis];
                walk.*kWalkStarts[axis] = static_cast<int32_t>(
                    static_cast<int64_t>(static_cast<int32_t>(starts[axis])) + from * step);
                walk.*kWalkSteps[axis] = static_cast<int32_t>(step);
            }
            rowLoop(out + from, to - from, walk, texture, color);
        } else {
            for (int axis = 0; axis < axes; ++axis) {
                values.mStart[axis] = FixedStart(starts[axis]);
            }
            DrawRowInPieces(rowLoop, out, count, from, to, values, texture, color);
        }
    }
}

template <int Index>
constexpr TriangleSpanRoutine RoutineFor() {
    constexpr bool textured = (Index & TriangleSpanFlag::Textured) != 0;
    constexpr int format = Index & 0x60;
    if constexpr (!textured || (format != 0 && format != TriangleSpanFlag::Dest888)) {
        return nullptr;
    } else {
        return &DrawTexturedTriangle<
            (Index & TriangleSpanFlag::Linear) != 0, (Index & TriangleSpanFlag::Tinted) != 0,
            (Index & TriangleSpanFlag::VertexColors) != 0, (Index & TriangleSpanFlag::Blended) != 0,
            (Index & TriangleSpanFlag::Additive) != 0, format == TriangleSpanFlag::Dest888>;
    }
}

template <int... Indices>
constexpr std::array<TriangleSpanRoutine, sizeof...(Indices)> MakeTable(
    std::integer_sequence<int, Indices...>) {
    return {RoutineFor<Indices>()...};
}

}  // namespace

const std::array<TriangleSpanRoutine, kTriangleSpanTableSize> TriangleSpanTable =
    MakeTable(std::make_integer_sequence<int, kTriangleSpanTableSize>{});

}  // namespace Lumo
