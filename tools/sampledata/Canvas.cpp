/*
 * Colour helpers work on straight Rgba values, and Canvas keeps premultiplied float pixels that
 * its drawing calls change only through Blend, which composites with "over". Fill and Shadow walk
 * the canvas in 8-pixel blocks and ask the Shape for signed distances. They turn those distances
 * into coverage and hand Paint colours, or black, to Blend. Draw composites another canvas, first
 * dividing its pixels by alpha because Blend takes straight colour. Get and ToArgb divide by alpha
 * on the way out as well.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace SampleData {

namespace {

float Clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Blocks of this many pixels a side are skipped whole when their centre lies
// farther outside the shape than half their diagonal (distances are never
// overestimated by the shapes, so nothing inside is lost).
constexpr int kBlock = 8;
// Half the block diagonal plus one pixel: 8 * 0.7072 + 1 is about 6.66. The extra pixel covers the
// anti-aliased rim, where distances up to 0.5 still give coverage.
constexpr float kBlockReach = kBlock * 0.7072f + 1.0f;

}  // namespace

// Each byte is scaled to 0..1; for example 0xB8B8B8 gives 184 / 255, about 0.72, in every channel.
Rgba Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
            alpha};
}

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    // t is clamped, so 1.5 gives exactly b, and 0.25 gives a quarter of the way from a to b in all
    // four channels.
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Lighten(const Rgba& c, float amount) {
    // A positive amount moves each channel that fraction of the way to 1. A negative amount scales
    // the channels by 1 + amount, so -0.25 multiplies them by 0.75. Alpha is kept, and the results
    // are not clamped here.
    if (amount >= 0) {
        return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
    }
    const float k = 1 + amount;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba WithAlpha(const Rgba& c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

Rgba ShiftHue(const Rgba& c, float turns, float saturation) {
    // Rotation about the grey axis in RGB space, then saturation around the grey value.
    const float angle = turns * 6.2831853f;
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    // With turns 0, cosA is 1 and sinA is 0, so k and s are 0 and the matrix is the identity.
    // Saturation then scales each channel's distance from the mean of the three, and the results
    // are clamped.
    const float k = (1 - cosA) / 3.0f, s = std::sqrt(1 / 3.0f) * sinA;
    float r = c.r * (cosA + k) + c.g * (k - s) + c.b * (k + s);
    float g = c.r * (k + s) + c.g * (cosA + k) + c.b * (k - s);
    float b = c.r * (k - s) + c.g * (k + s) + c.b * (cosA + k);
    const float grey = (r + g + b) / 3;
    r = grey + (r - grey) * saturation;
    g = grey + (g - grey) * saturation;
    b = grey + (b - grey) * saturation;
    return {Clamp01(r), Clamp01(g), Clamp01(b), c.a};
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height) {}

void Canvas::Blend(int x, int y, const Rgba& colour, float coverage) {
    // Pixels off the canvas are dropped silently, which lets shapes and Draw reach past the edges.
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
        return;
    }
    // Coverage scales the source alpha; if the product is zero the pixel is left untouched.
    const float a = Clamp01(colour.a) * Clamp01(coverage);
    if (a <= 0) {
        return;
    }
    // D' = S + D * (1 - Sa), premultiplied.
    Premul& d = mPixels[static_cast<size_t>(y) * mWidth + x];
    const float keep = 1 - a;
    d.r = Clamp01(colour.r) * a + d.r * keep;
    d.g = Clamp01(colour.g) * a + d.g * keep;
    d.b = Clamp01(colour.b) * a + d.b * keep;
    // Alpha builds up: 0.5 over a pixel that already has alpha 0.5 gives 0.75.
    d.a = a + d.a * keep;
}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
    for (int by = 0; by < mHeight; by += kBlock) {
        for (int bx = 0; bx < mWidth; bx += kBlock) {
            const float centre = shape(bx + kBlock * 0.5f, by + kBlock * 0.5f);
            // Blocks whose centre is beyond the reach cannot hold any covered pixel, so the Shape
            // is never asked about their pixels.
            if (centre > kBlockReach) {
                continue;
            }
            const int yEnd = std::min(mHeight, by + kBlock);
            const int xEnd = std::min(mWidth, bx + kBlock);
            for (int y = by; y < yEnd; ++y) {
                for (int x = bx; x < xEnd; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    const float d = shape(px, py);
                    // A distance of -0.5 or less gives full coverage, 0 (the edge) gives 0.5, and
                    // 0.5 or more gives none.
                    const float coverage = Clamp01(0.5f - d);
                    if (coverage > 0) {
                        Blend(x, y, paint(px, py, d), coverage);
                    }
                }
            }
        }
    }
}

void Canvas::Fill(const Shape& shape, const Rgba& colour) {
    // Wraps the colour in a Paint that ignores the position and the distance.
    Fill(shape, [colour](float, float, float) { return colour; });
}

void Canvas::Shadow(const Shape& shape, float dx, float dy, float softness, float opacity) {
    const float soft = std::max(0.5f, softness);
    // Sampling at (x - dx, y - dy) shifts the shape by +dx, +dy.
    const Shape moved = [shape, dx, dy](float x, float y) { return shape(x - dx, y - dy); };
    for (int by = 0; by < mHeight; by += kBlock) {
        for (int bx = 0; bx < mWidth; bx += kBlock) {
            // The shadow reaches soft pixels beyond the edge, so the skip test is widened by that
            // much.
            if (moved(bx + kBlock * 0.5f, by + kBlock * 0.5f) > kBlockReach + soft) {
                continue;
            }
            for (int y = by; y < std::min(mHeight, by + kBlock); ++y) {
                for (int x = bx; x < std::min(mWidth, bx + kBlock); ++x) {
                    const float d = moved(x + 0.5f, y + 0.5f);
                    if (d >= soft) {
                        continue;
                    }
                    // A smooth fall-off from full at -soft to nothing at +soft.
                    const float t = Clamp01((soft - d) / (2 * soft));
                    // Smoothstep of t: d = -soft gives t = 1 and k = 1, d = 0 gives 0.5 and 0.5,
                    // and distances of soft or more were skipped above.
                    const float k = t * t * (3 - 2 * t);
                    Blend(x, y, Rgba{0, 0, 0, opacity}, k);
                }
            }
        }
    }
}

void Canvas::Draw(const Canvas& other, int x0, int y0, float opacity) {
    for (int y = 0; y < other.mHeight; ++y) {
        for (int x = 0; x < other.mWidth; ++x) {
            const Premul& s = other.mPixels[static_cast<size_t>(y) * other.mWidth + x];
            if (s.a <= 0) {
                continue;
            }
            // The pixel is unpremultiplied for Blend, and opacity acts as coverage; pixels that
            // land off this canvas are clipped by Blend.
            Blend(x0 + x, y0 + y, Rgba{s.r / s.a, s.g / s.a, s.b / s.a, s.a}, opacity);
        }
    }
}

Rgba Canvas::Get(int x, int y) const {
    // x and y must lie inside the canvas, because this index is not checked.
    const Premul& p = mPixels[static_cast<size_t>(y) * mWidth + x];
    if (p.a <= 0) {
        return {0, 0, 0, 0};
    }
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<uint32_t> Canvas::ToArgb() const {
    std::vector<uint32_t> out(mPixels.size());
    for (size_t i = 0; i < mPixels.size(); ++i) {
        const Premul& p = mPixels[i];
        const auto byte = [](float v) {
            return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f));
        };
        const uint32_t a = byte(p.a);
        // A pixel whose alpha rounds to byte 0 becomes 0 in every channel. The colour channels are
        // divided by the unrounded float alpha.
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        out[i] = (a << 24) | (byte(p.r / p.a) << 16) | (byte(p.g / p.a) << 8) | byte(p.b / p.a);
    }
    return out;
}

}  // namespace SampleData
