/*
 * Cuts each textured triangle wherever u crosses a whole number and shifts every piece by a whole
 * number so its u lies in 0..1, collecting the pieces three vertices apiece in mVertices. Build
 * starts from an empty list and runs AddPieces per triangle. AddPieces moves the triangle so its
 * lowest u is in 0..1, has ClipPolygonToURange cut it to each unit band, fans the cut polygon into
 * triangles, and AddTriangle subtracts the band's start from u.
 */
#include "render/TexWrap.h"

#include <algorithm>
#include <cmath>

#include "render/software/TriangleRasterizer.h"

namespace Lumo {

void WrappedTriangles::Build(const TexVertex (*triangles)[3], int numTriangles) {
    mVertices.clear();
    for (int t = 0; t < numTriangles; ++t) {
        AddPieces(triangles[t]);
    }
}

const TexVertex (*WrappedTriangles::Triangles() const)[3] {
    // Three consecutive vertices are laid out exactly like one TexVertex[3].
    return reinterpret_cast<const TexVertex(*)[3]>(mVertices.data());
}

void WrappedTriangles::AddPieces(const TexVertex (&triangle)[3]) {
    const float low = std::min({triangle[0].mU, triangle[1].mU, triangle[2].mU});
    const float high = std::max({triangle[0].mU, triangle[1].mU, triangle[2].mU});
    // A NaN or infinite u adds no pieces at all.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return;
    }
    // Moved first so that the lowest u lies in 0..1: a triangle and the same
    // triangle one picture width further give the same pieces.
    const float base = std::floor(low);
    TexVertex moved[3];
    for (int k = 0; k < 3; ++k) {
        moved[k] = triangle[k];
        moved[k].mU -= base;
    }
    // Example: u from 1.5 to 3.2 gives base 1, moved u 0.5 to 2.2 and ceil(2.2) = 3 bands, [0,1],
    // [1,2] and [2,3].
    const int pieces = static_cast<int>(std::ceil(high - base));
    if (pieces <= 1 || pieces > kMaxPieces) {
        AddTriangle(moved[0], moved[1], moved[2], 0.0f);
        return;
    }
    for (int piece = 0; piece < pieces; ++piece) {
        TexVertex clipped[5];
        const float shift = static_cast<float>(piece);
        const int count = ClipPolygonToURange(moved, 3, shift, shift + 1.0f, clipped);
        // A clipped polygon of count vertices fans into count - 2 triangles around its first
        // vertex; under three vertices adds none.
        for (int k = 2; k < count; ++k) {
            AddTriangle(clipped[0], clipped[k - 1], clipped[k], shift);
        }
    }
}

void WrappedTriangles::AddTriangle(const TexVertex& a, const TexVertex& b, const TexVertex& c,
                                   float shift) {
    for (const TexVertex* vertex : {&a, &b, &c}) {
        mVertices.push_back(*vertex);
        mVertices.back().mU -= shift;
    }
}

}  // namespace Lumo
