#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"

namespace SampleData {

// Half a turn and a whole turn in radians.
constexpr float kPi = 3.14159265f;
constexpr float kTurn = 6.2831853f;

struct Point {
    float x = 0, y = 0;
};

// Signed-distance shapes. Every distance is exact or an underestimate, so the
// canvas may skip blocks that lie clearly outside.
Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundBox(float x, float y, float w, float h, float radius);
// A line from a to b, thickness growing from ra at a to rb at b.
Shape Capsule(Point a, Point b, float ra, float rb);
Shape Polygon(std::vector<Point> points);
Shape Star(float cx, float cy, float outer, float inner, int points, float turn = 0);
Shape Heart(float cx, float cy, float size);
// A pointed leaf (two circle arcs) from base to tip, with the given width.
Shape LeafBlade(Point base, Point tip, float width);
// A thick curve through control points (quadratic pieces sampled into capsules).
Shape Curve(const std::vector<Point>& points, float r0, float r1);

Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape a, float by);  // positive grows, negative shrinks
Shape Rotated(Shape a, float cx, float cy, float turns);

// Deterministic noise in 0..1 from integer hashing; the same inputs always
// give the same value.
uint32_t HashName(const std::string& name);
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);
float ValueNoise(float x, float y, uint32_t seed);
float Fbm(float x, float y, uint32_t seed, int octaves = 4);

// A small deterministic generator for layout choices (Park-Miller style).
class Dice {
public:
    explicit Dice(uint32_t seed) : mState(seed == 0 ? 1 : seed) {}
    float Next();  // 0..1
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    int Int(int lo, int hi);  // lo..hi inclusive

private:
    uint32_t mState;
};

// Paints that make a flat shape look round: a light from the upper left over a
// height field that rises over `bevel` pixels from the edge.
Paint Shaded(const Shape& shape, Rgba base, float bevel, float gloss = 0.35f);
Paint VerticalGradient(float y0, float y1, Rgba top, Rgba bottom);
Paint RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer);

}  // namespace SampleData
