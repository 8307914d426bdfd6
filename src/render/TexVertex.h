#pragma once

#include <cstdint>

namespace Lumo {

// A vertex of a textured triangle. Triangles pass as arrays of three.
struct TexVertex {
    float mX = 0;  // destination position
    float mY = 0;
    float mU = 0;  // texture coordinates, 0..1 across the source image
    float mV = 0;
    uint32_t mColor = 0;  // packed 0xAARRGGBB; 0 means the drawing colour

    TexVertex() = default;
    TexVertex(float x, float y, float u, float v, uint32_t color = 0)
        : mX(x), mY(y), mU(u), mV(v), mColor(color) {}
};

}  // namespace Lumo
