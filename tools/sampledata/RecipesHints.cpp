// Tutorial hint pictures: the paper note a hint is written on and the arrow
// that points from its border at the thing the hint talks about.
#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {


// A sheet of paper for a frame that is drawn as a 3x3 box: the corners stay,
// the edges and the middle repeat. So that the repeats meet without seams,
// the middle is plain paper and the deckled edge only wobbles with a period
// that divides a third of the picture. The aged rim stays within 10 pixels of
// the edge, where the note keeps its text away.
void PaperFrame(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float third = std::floor(w / 3);
    const float period = third / 2;
    const float margin = 4;
    const Shape sheet = RoundBox(margin, margin, w - 2 * margin, h - 2 * margin - 2, 9);
    const Shape deckled = [=](float x, float y) {
        const float wobble =
            0.6f * std::sin(2 * kPi * x / period) + 0.6f * std::sin(2 * kPi * y / period + 1.3f);
        return sheet(x, y) + wobble;
    };
    c.Shadow(deckled, 1, 2.5f, 3, 0.4f);
    const Rgba edge = Hex(0xA47E4A);
    c.Fill(Grow(deckled, 1), edge);
    const Rgba paper = a.Colour("colour", Hex(0xFBF3DA));
    const Rgba aged = Hex(0xE6CD98);
    c.Fill(deckled, [=](float, float, float d) {
        // Browner toward the edge over 10 pixels, plain inside.
        return Mix(aged, paper, std::min(1.0f, -d / 10));
    });
}

// A bold arrow whose pivot sits at (px, py) and whose shaft runs along (dx, dy)
// from there to the head, which ends at the picture's far edge. The pivot
// sits on the note's border, and the note's paper starts 30 pixels inside
// its top edge: the tail reaches back from the pivot to the picture's near
// edge, so that the arrow comes out of the paper wherever it turns.
void HintArrow(Canvas& c, const RecipeArgs& a) {
    const float px = a.Number("px", 35), py = a.Number("py", 10);
    const float dx = a.Number("dx", 97), dy = a.Number("dy", 16);
    const float length = std::sqrt(dx * dx + dy * dy);
    const Point along{dx / length, dy / length};
    const Point across{-along.y, along.x};
    auto at = [&](float s, float t) {
        return Point{px + along.x * s + across.x * t, py + along.y * s + across.y * t};
    };
    // The tip and the tail stay inside the picture with room for the outline.
    const float reach = std::min(length, (c.Width() - 3 - px) / along.x);
    const float tail = (px - 6) / along.x;
    const float headLength = 24, headHalf = 9;
    const Shape shaft = Capsule(at(-tail, 0), at(reach - headLength + 2, 0), 3.2f, 4.2f);
    const Shape head = Polygon({at(reach - headLength, -headHalf), at(reach, 0),
                                at(reach - headLength, headHalf), at(reach - headLength + 5, 0)});
    const Shape arrow = Union(shaft, head);
    const Rgba colour = a.Colour("colour", Hex(0xE5532B));
    c.Shadow(arrow, 1, 1.5f, 1.5f, 0.45f);
    c.Fill(Grow(arrow, 1.3f), Hex(0x5A1A08));
    c.Fill(arrow, Shaded(arrow, colour, 2.5f, 0.45f));
}

}  // namespace

void AddHintRecipes(RecipeBook& book) {
    book["paperframe"] = PaperFrame;
    book["hintarrow"] = HintArrow;
}

}  // namespace SampleData
