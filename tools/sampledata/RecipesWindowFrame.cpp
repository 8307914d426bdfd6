// The game windows' frame: a thin wooden rim round an opaque parchment page.
// The game stretches it as a 3x3 box (corners kept, edges and middle tiled),
// so every texture repeats with the middle cell's size and the tiles meet
// without a seam.

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {

// Noise that repeats every `period` pixels in x and y: four copies of the
// plain noise shifted by one period, blended so both ends of a period agree.
float PeriodicNoise(const std::function<float(float, float)>& noise, float x, float y,
                    float periodX, float periodY) {
    const float u = x - std::floor(x / periodX) * periodX;
    const float v = y - std::floor(y / periodY) * periodY;
    const float wx = u / periodX, wy = v / periodY;
    return (1 - wx) * (1 - wy) * noise(u, v) + wx * (1 - wy) * noise(u - periodX, v) +
           (1 - wx) * wy * noise(u, v - periodY) + wx * wy * noise(u - periodX, v - periodY);
}

void WindowFrame(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // The 3x3 cells: the game keeps a third of each side as the corners.
    const float periodX = w - 2 * std::floor(w / 3);
    const float periodY = h - 2 * std::floor(h / 3);
    const float margin = 3;
    const float rim = a.Number("rim", 13);
    const float radius = std::min(a.Number("round", 26.0f), std::floor(h / 3) - margin);
    const Shape outer = RoundBox(margin, margin, w - 2 * margin, h - 2 * margin - 2, radius);
    const Shape inner = RoundBox(margin + rim, margin + rim, w - 2 * (margin + rim),
                                 h - 2 * (margin + rim) - 2, std::max(4.0f, radius - rim));
    const Shape moulding = Subtract(outer, inner);
    const uint32_t seed = a.seed;

    c.Shadow(outer, 0, 2, 3, 0.35f);
    c.Fill(Grow(outer, 1), Hex(0x3D2411));
    // The grain runs along each side and meets its neighbour on the diagonal,
    // as in a mitred picture frame.
    c.Fill(moulding, [&](float x, float y, float d) {
        const bool alongX = std::min(y, h - y) < std::min(x, w - x);
        const float grain = PeriodicNoise(
            [&](float px, float py) {
                return alongX ? Fbm(px / 60, py / 5, seed, 3) : Fbm(py / 60, px / 5, seed + 5, 3);
            },
            x, y, periodX, periodY);
        const Rgba wood = Mix(Hex(0xA8733A), Hex(0x7A4B22), grain);
        return Shaded(moulding, wood, rim * 0.5f, 0.15f)(x, y, d);
    });
    c.Fill(Grow(inner, 1), Hex(0x4A2C12));
    c.Fill(inner, [&](float x, float y, float d) {
        const float fibre =
            PeriodicNoise([&](float px, float py) { return Fbm(px / 45, py / 45, seed + 9); }, x, y,
                          periodX, periodY);
        const Rgba paper = Mix(Hex(0xFFF6DC), Hex(0xF0DFB2), fibre * 0.7f);
        // A soft shade under the rim sets the page back into the frame.
        return Lighten(paper, -0.16f * std::clamp(1 + d / 7, 0.0f, 1.0f));
    });
}

}  // namespace

void AddWindowFrameRecipes(RecipeBook& book) {
    book["windowframe"] = WindowFrame;
}

}  // namespace SampleData
