#pragma once

#include <vector>

#include "render/TexVertex.h"

namespace Lumo {

// How a textured draw treats u outside 0..1.
enum class TextureU {
    Clamp,  // the picture's edge columns stretch on
    Wrap,   // the picture repeats sideways
};

// Textured triangles whose u may run past the picture's edges, cut at every
// whole u and each piece moved by a whole number into 0..1. Any road that
// clamps its texture coordinates then draws them as a picture repeated
// sideways, with no texture addressing state of its own.
class WrappedTriangles {
public:
    // A triangle spanning more than this many picture widths is passed on
    // uncut (clamped), so absurd coordinates cannot make endless pieces.
    static constexpr int kMaxPieces = 64;

    // Replaces the pieces by those of the triangles.
    void Build(const TexVertex (*triangles)[3], int numTriangles);

    const TexVertex (*Triangles() const)[3];
    int Count() const { return static_cast<int>(mVertices.size() / 3); }

private:
    void AddPieces(const TexVertex (&triangle)[3]);
    void AddTriangle(const TexVertex& a, const TexVertex& b, const TexVertex& c, float shift);

    std::vector<TexVertex> mVertices;  // three per triangle
};

}  // namespace Lumo
