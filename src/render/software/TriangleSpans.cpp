#include "render/software/TriangleSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "render/PixelBlend.h"

namespace Lumo {
namespace {

constexpr double kFixedOne = 65536.0;

inline uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Multiplier arithmetic shared with the rotated blit: c x (t + 1) / 256, so that a
// multiplier of 255 keeps c and 0 gives 0.
inline uint32_t Modulate(uint32_t c, uint32_t t) {
    return (c * (t + 1)) >> 8;
}

inline int ClampByte(int32_t fixed8_16) {
    int value = fixed8_16 >> 16;
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Nearest texel: texel k covers [k, k + 1) in texture space.
inline uint32_t SampleNearest(const SpanTexture& t, int32_t u, int32_t v) {
    u = std::clamp(u, 0, t.mMaxU);
    v = std::clamp(v, 0, t.mMaxV);
    return t.mPixels[(v >> 16) * t.mWidth + (u >> 16)];
}

// Bilinear sample between the four texels around (u, v), their centres being
// half a texel in. Each tap is weighted by its area and its alpha, so colours of
// transparent texels do not bleed into the edges:
//   A = sum(w_i a_i),  C = sum(w_i a_i c_i) / sum(w_i a_i)
inline uint32_t SampleBilinear(const SpanTexture& t, int32_t u, int32_t v) {
    u = std::clamp(u - 32768, 0, t.mMaxU);
    v = std::clamp(v - 32768, 0, t.mMaxV);
    const int x0 = u >> 16;
    const int y0 = v >> 16;
    const int x1 = std::min(x0 + 1, t.mWidth - 1);
    const int y1 = std::min(y0 + 1, t.mHeight - 1);
    const uint32_t fx = (u >> 8) & 0xFF;
    const uint32_t fy = (v >> 8) & 0xFF;
    const uint32_t* row0 = t.mPixels + y0 * t.mWidth;
    const uint32_t* row1 = t.mPixels + y1 * t.mWidth;
    const uint32_t taps[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
    const uint32_t areas[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint32_t weightSum = 0;
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = (areas[i] * (taps[i] >> 24)) >> 8;
        weightSum += w;
        r += Channel(taps[i], 16) * w;
        g += Channel(taps[i], 8) * w;
        b += Channel(taps[i], 0) * w;
    }
    if (weightSum == 0) {
        return 0;
    }
    return Pack(weightSum >> 8, r / weightSum, g / weightSum, b / weightSum);
}

// Writes the straight-alpha source pixel s into the destination pixel d.
template <bool Blended, bool Additive, bool Dest888>
inline void Compose(uint32_t& d, uint32_t s) {
    const uint32_t a = s >> 24;
    if constexpr (Additive) {
        // d' = min(255, d + c x a), the destination's alpha kept.
        const uint32_t k = a + 1;
        const uint32_t r = std::min<uint32_t>(255, Channel(d, 16) + ((Channel(s, 16) * k) >> 8));
        const uint32_t g = std::min<uint32_t>(255, Channel(d, 8) + ((Channel(s, 8) * k) >> 8));
        const uint32_t b = std::min<uint32_t>(255, Channel(d, 0) + ((Channel(s, 0) * k) >> 8));
        d = (d & 0xFF000000) | (r << 16) | (g << 8) | b;
    } else if constexpr (!Blended) {
        d = Dest888 ? (s | 0xFF000000) : s;
    } else {
        if (a == 0) {
            return;
        }
        if (a == 255) {
            d = s;
            return;
        }
        const uint32_t sr = Channel(s, 16);
        const uint32_t sg = Channel(s, 8);
        const uint32_t sb = Channel(s, 0);
        if constexpr (Dest888) {
            // Opaque destination: d' = (d x (256 - a) + c x a) / 256.
            const uint32_t na = 256 - a;
            d = Pack(255, (Channel(d, 16) * na + sr * a) >> 8, (Channel(d, 8) * na + sg * a) >> 8,
                     (Channel(d, 0) * na + sb * a) >> 8);
        } else {
            // The software alpha-over blend: A = da + (255 - da) a / 255,
            // g = a x 255 / A, d' = (d x (256 - g) + c x g) / 256.
            d = PixelBlend::OverPixel(d, sr, sg, sb, a);
        }
    }
}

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
                          uint32_t* destination, int rowBytes, const SpanTexture& texture,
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
    const int32_t du = ToFixedStep(pu.mDx);
    const int32_t dv = ToFixedStep(pv.mDx);
    const int32_t dca = VertexColors ? ToFixedStep(pa.mDx) : 0;
    const int32_t dcr = VertexColors ? ToFixedStep(pr.mDx) : 0;
    const int32_t dcg = VertexColors ? ToFixedStep(pg.mDx) : 0;
    const int32_t dcb = VertexColors ? ToFixedStep(pb.mDx) : 0;

    // Rows whose centre y satisfies y0 <= y < y2.
    const int firstRow = static_cast<int>(std::ceil(shape.y[0]));
    const int endRow = static_cast<int>(std::ceil(shape.y[2]));
    for (int row = firstRow; row < endRow; ++row) {
        const double y = row;
        const double longX =
            shape.x[0] + (y - shape.y[0]) * (shape.x[2] - shape.x[0]) / (shape.y[2] - shape.y[0]);
        const double shortX = y < shape.y[1]
                                  ? shape.x[0] + (y - shape.y[0]) * (shape.x[1] - shape.x[0]) /
                                                     (shape.y[1] - shape.y[0])
                                  : shape.x[1] + (y - shape.y[1]) * (shape.x[2] - shape.x[1]) /
                                                     (shape.y[2] - shape.y[1]);
        const int firstColumn = static_cast<int>(std::ceil(std::min(longX, shortX)));
        const int endColumn = static_cast<int>(std::ceil(std::max(longX, shortX)));
        if (firstColumn >= endColumn) {
            continue;
        }

        const double offsetX = firstColumn - shape.x[0];
        const double offsetY = y - shape.y[0];
        int32_t u = static_cast<int32_t>(pu.At(offsetX, offsetY));
        int32_t tv = static_cast<int32_t>(pv.At(offsetX, offsetY));
        int32_t ca = 0, cr = 0, cg = 0, cb = 0;
        if constexpr (VertexColors) {
            ca = static_cast<int32_t>(pa.At(offsetX, offsetY));
            cr = static_cast<int32_t>(pr.At(offsetX, offsetY));
            cg = static_cast<int32_t>(pg.At(offsetX, offsetY));
            cb = static_cast<int32_t>(pb.At(offsetX, offsetY));
        }

        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(destination) +
                                                    static_cast<intptr_t>(row) * rowBytes) +
                        firstColumn;
        for (int column = firstColumn; column < endColumn; ++column, ++out) {
            uint32_t texel =
                Linear ? SampleBilinear(texture, u, tv) : SampleNearest(texture, u, tv);
            if constexpr (VertexColors) {
                texel = Pack(Modulate(texel >> 24, ClampByte(ca)),
                             Modulate(Channel(texel, 16), ClampByte(cr)),
                             Modulate(Channel(texel, 8), ClampByte(cg)),
                             Modulate(Channel(texel, 0), ClampByte(cb)));
                ca += dca;
                cr += dcr;
                cg += dcg;
                cb += dcb;
            } else if constexpr (Tinted) {
                texel = Pack(Modulate(texel >> 24, color.mAlpha),
                             Modulate(Channel(texel, 16), color.mRed),
                             Modulate(Channel(texel, 8), color.mGreen),
                             Modulate(Channel(texel, 0), color.mBlue));
            }
            Compose<Blended, Additive, Dest888>(*out, texel);
            u += du;
            tv += dv;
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
