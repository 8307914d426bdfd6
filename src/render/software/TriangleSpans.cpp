#include "render/software/TriangleSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "render/software/SpanRows.h"

namespace Lumo {
namespace {

constexpr double kFixedOne = 65536.0;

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

inline int32_t ToFixedStep(double value) {
    return static_cast<int32_t>(std::lround(value));
}

template <bool Linear, bool Tinted, bool VertexColors, bool Blended, bool Additive, bool Dest888>
void DrawTexturedTriangle(const SpanVertex& a, const SpanVertex& b, const SpanVertex& c,
                          uint32_t* destination, int rowBytes, const SpanBounds& bounds,
                          const SpanTexture& texture, const SpanColor& color) {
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
    const int32_t du = ToFixedStep(pu.mDx);
    const int32_t dv = ToFixedStep(pv.mDx);
    const int32_t dca = VertexColors ? ToFixedStep(pa.mDx) : 0;
    const int32_t dcr = VertexColors ? ToFixedStep(pr.mDx) : 0;
    const int32_t dcg = VertexColors ? ToFixedStep(pg.mDx) : 0;
    const int32_t dcb = VertexColors ? ToFixedStep(pb.mDx) : 0;

    constexpr int rowIndex =
        (Linear ? TriangleSpanFlag::Linear : 0) | (Tinted ? TriangleSpanFlag::Tinted : 0) |
        (VertexColors ? TriangleSpanFlag::VertexColors : 0) |
        (Blended ? TriangleSpanFlag::Blended : 0) | (Additive ? SpanRows::kTriangleAdditive : 0) |
        (Dest888 ? SpanRows::kTriangleDest888 : 0);
    const SpanRows::TriangleRowFn rowLoop = SpanRows::Active().mTriangle[rowIndex];

    // Rows whose centre y satisfies y0 <= y < y2, within the bounds.
    const int firstRow = std::max(bounds.mTop, static_cast<int>(std::ceil(shape.y[0])));
    const int endRow = std::min(bounds.mBottom, static_cast<int>(std::ceil(shape.y[2])));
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
            std::max(bounds.mLeft, static_cast<int>(std::ceil(std::min(longX, shortX))));
        const int endColumn =
            std::min(bounds.mRight, static_cast<int>(std::ceil(std::max(longX, shortX))));
        if (firstColumn >= endColumn) {
            continue;
        }

        const double offsetX = firstColumn - shape.x[0];
        const double offsetY = y - shape.y[0];
        SpanRows::TriangleWalk walk{};
        walk.mU = static_cast<int32_t>(pu.At(offsetX, offsetY));
        walk.mV = static_cast<int32_t>(pv.At(offsetX, offsetY));
        walk.mDu = du;
        walk.mDv = dv;
        if constexpr (VertexColors) {
            walk.mAlpha = static_cast<int32_t>(pa.At(offsetX, offsetY));
            walk.mRed = static_cast<int32_t>(pr.At(offsetX, offsetY));
            walk.mGreen = static_cast<int32_t>(pg.At(offsetX, offsetY));
            walk.mBlue = static_cast<int32_t>(pb.At(offsetX, offsetY));
            walk.mDAlpha = dca;
            walk.mDRed = dcr;
            walk.mDGreen = dcg;
            walk.mDBlue = dcb;
        }
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(destination) +
                                                    static_cast<intptr_t>(row) * rowBytes) +
                        firstColumn;
        rowLoop(out, endColumn - firstColumn, walk, texture, color);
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
