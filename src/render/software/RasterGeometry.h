#pragma once

#include "render/Matrix.h"
#include "render/Rect.h"
#include "render/TexVertex.h"

namespace Lumo {

// The vertices that matrix blits and textured triangles hand to the rasteriser,
// built the same way whichever image (memory or surface) is drawn on.

// Fills quad with srcRect's quad as a triangle strip: centred on the matrix
// origin, transformed by matrix and moved to (x, y). The half pixel taken off
// puts pixel centres on whole coordinates. The texture coordinates are
// srcRect's corners in a texture of textureWidth x textureHeight (both > 0).
void MakeTransformedQuad(const Matrix3& matrix, float x, float y, const Rect& srcRect,
                         int textureWidth, int textureHeight, TexVertex (&quad)[4]);

// Copies triangle into moved, shifted by (tx, ty); true when any vertex has
// its own colour (not 0, which stands for the drawing colour).
bool MoveTriangle(const TexVertex (&triangle)[3], float tx, float ty, TexVertex (&moved)[3]);

}  // namespace Lumo
