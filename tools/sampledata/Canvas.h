#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace SampleData {

// A colour with straight (not premultiplied) channels in 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Lighten(const Rgba& c, float amount);  // towards white; negative darkens
Rgba WithAlpha(const Rgba& c, float alpha);
// Rotates the hue by turns (0..1) and scales saturation; used to make colour variants.
Rgba ShiftHue(const Rgba& c, float turns, float saturation = 1.0f);

// Signed distance in pixels from a point to a shape: negative inside.
using Shape = std::function<float(float x, float y)>;
// The colour of a shape at a point, given the signed distance there.
using Paint = std::function<Rgba(float x, float y, float distance)>;

// A picture being drawn: premultiplied float pixels, composited with "over".
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Covers the shape with the paint; the edge is anti-aliased over one pixel.
    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, const Rgba& colour);
    // A soft shadow of the shape: blurred edge of width softness, moved by (dx, dy).
    void Shadow(const Shape& shape, float dx, float dy, float softness, float opacity);
    // Composites one colour over a pixel with the given coverage.
    void Blend(int x, int y, const Rgba& colour, float coverage);
    // Draws another canvas over this one at (x, y).
    void Draw(const Canvas& other, int x, int y, float opacity = 1.0f);

    Rgba Get(int x, int y) const;  // straight colour
    // 0xAARRGGBB pixels, straight alpha, rows from the top.
    std::vector<uint32_t> ToArgb() const;

private:
    struct Premul {
        float r = 0, g = 0, b = 0, a = 0;
    };
    int mWidth;
    int mHeight;
    std::vector<Premul> mPixels;
};

}  // namespace SampleData
