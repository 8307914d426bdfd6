/*
 * Builds rasteriser vertices: a textured quad centred on the origin, transformed by a matrix and
 * placed, and a triangle copy shifted by an offset that reports whether any corner has its own
 * colour.
 */
#include "render/software/RasterGeometry.h"

namespace Lumo {

void MakeTransformedQuad(const Matrix3& matrix, float x, float y, const Rect& srcRect,
                         int textureWidth, int textureHeight, TexVertex (&quad)[4]) {
    const float halfWidth = srcRect.mWidth / 2.0f;
    const float halfHeight = srcRect.mHeight / 2.0f;
    // Example: srcRect at x 32, 16 wide, in a 64-texel-wide texture gives u0 = 0.5 and u1 = 0.75.
    const float u0 = static_cast<float>(srcRect.mX) / textureWidth;
    const float v0 = static_cast<float>(srcRect.mY) / textureHeight;
    const float u1 = static_cast<float>(srcRect.mX + srcRect.mWidth) / textureWidth;
    const float v1 = static_cast<float>(srcRect.mY + srcRect.mHeight) / textureHeight;
    // Corners go in strip order with opaque white; centring lets the matrix rotate and scale about
    // the rectangle's middle.
    quad[0] = TexVertex(-halfWidth, -halfHeight, u0, v0, 0xFFFFFFFF);
    quad[1] = TexVertex(halfWidth, -halfHeight, u1, v0, 0xFFFFFFFF);
    quad[2] = TexVertex(-halfWidth, halfHeight, u0, v1, 0xFFFFFFFF);
    quad[3] = TexVertex(halfWidth, halfHeight, u1, v1, 0xFFFFFFFF);
    for (TexVertex& vertex : quad) {
        const Vector2 p = matrix.TransformPoint(Vector2(vertex.mX, vertex.mY));
        vertex.mX = p.mX + (x - 0.5f);
        vertex.mY = p.mY + (y - 0.5f);
    }
}

bool MoveTriangle(const TexVertex (&triangle)[3], float tx, float ty, TexVertex (&moved)[3]) {
    bool vertexColors = false;
    for (int k = 0; k < 3; ++k) {
        moved[k] = triangle[k];
        moved[k].mX += tx;
        moved[k].mY += ty;
        vertexColors = vertexColors || moved[k].mColor != 0;
    }
    return vertexColors;
}

}  // namespace Lumo
