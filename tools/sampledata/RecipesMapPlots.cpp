#include <algorithm>
#include <cmath>

#include "Recipes.h"

// The map's land plots: an irregular patch with a transparent surround, so its
// opaque shape is the land's hit mask. "look=bare" is the plot not yet won,
// "look=tended" the same patch green with rows of plants, "look=light" a soft
// glowing rim around it, drawn on a canvas "rim" pixels larger on every side.
namespace SampleData {

namespace {

// The patch of a land, the same for its three looks: an ellipse whose edge
// wobbles by the land's number, kept 2 pixels clear of the plot's border.
Shape PlotShape(float left, float top, float width, float height, uint32_t seed) {
    const float cx = left + width / 2, cy = top + height / 2;
    const Shape ellipse = Ellipse(cx, cy, width / 2 - 4, height / 2 - 4);
    return [=](float x, float y) {
        return ellipse(x, y) + 3.0f * (ValueNoise(x / 9, y / 9, seed) - 0.5f);
    };
}

// Lands come in tens, one valley each: meadow, river, village and evening.
float ValleyHue(int landNumber) {
    const float hues[4] = {0.0f, 0.03f, -0.04f, -0.08f};
    return hues[((landNumber - 1) / 10 % 4 + 4) % 4];
}

void MapPlot(Canvas& c, const RecipeArgs& a) {
    const int number = a.NameNumber(1);
    // Every look of a land shares its shape, so the seed comes from the number.
    const uint32_t seed = Hash(static_cast<uint32_t>(number), 77);
    const std::string look = a.Text("look", "bare");
    if (look == "light") {
        const float rim = a.Number("rim", 6);
        const Shape plot = PlotShape(rim, rim, c.Width() - 2 * rim, c.Height() - 2 * rim, seed);
        const Rgba glow = Hex(0xFFF0A0);
        c.Fill(Grow(plot, rim), [=](float, float, float d) {
            // d is rim at the plot's edge: brightest there, fading both ways.
            const float fade = std::max(0.0f, 1.0f - std::fabs(d + rim) / rim);
            return WithAlpha(glow, 0.9f * fade * fade);
        });
        return;
    }
    const Shape plot = PlotShape(0, 0, c.Width(), c.Height(), seed);
    const bool tended = look == "tended";
    const Rgba soil = Hex(0x8A5A32), green = ShiftHue(Hex(0x5FA83A), ValleyHue(number));
    const Rgba base = tended ? green : soil;
    const Paint shaded = Shaded(plot, base, 4);
    c.Fill(plot, [=](float x, float y, float d) {
        // Furrows on bare soil, rows of plants on a tended plot.
        const float row = std::sin((y + x * 0.25f) * 0.9f);
        const Rgba ground = shaded(x, y, d);
        return row > 0.6f ? Lighten(ground, tended ? -0.18f : 0.12f) : ground;
    });
}

}  // namespace

void AddMapPlotRecipes(RecipeBook& book) {
    book["mapplot"] = MapPlot;
}

}  // namespace SampleData
