// Interface pictures: buttons in their states, panels, cursors, icons, digits
// and words.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Recipes.h"
#include "TextRaster.h"

namespace SampleData {

namespace {

// The state a button picture shows, read from the option or the name's end.
enum class State { Normal, Hover, Pressed, Disabled, Reload };

// The option "state" must equal one of the words exactly, while the lower-cased name only has to
// contain it. Checks run in a fixed order, so the first match wins: "Btn_Down_HL" becomes
// "btn_down_hl", holds no "disable", then matches "down" and reads as Pressed, although it also
// ends in "_hl".
State StateOf(const RecipeArgs& a) {
    std::string s = a.Text("state", "");
    std::string n = a.name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto has = [&](const char* w) { return s == w || n.find(w) != std::string::npos; };
    if (has("disable"))
        return State::Disabled;
    if (has("press") || has("down"))
        return State::Pressed;
    if (has("reload"))
        return State::Reload;
    if (has("glow") || has("_hl") || has("over"))
        return State::Hover;
    return State::Normal;
}

// Hover and Pressed lighten or darken by the same 0.22, so the two states are equal steps either
// side of the base colour. Disabled and Reload blend towards fixed greys with weights 0.4 and
// 0.55, so they read as washed out whatever the base colour is.
Rgba StateColour(Rgba base, State s) {
    switch (s) {
        case State::Hover:
            return Lighten(base, 0.22f);
        case State::Pressed:
            return Lighten(base, -0.22f);
        case State::Disabled:
            return Mix(ShiftHue(base, 0, 0.15f), Hex(0x9A9A9A), 0.4f);
        case State::Reload:
            return Mix(base, Hex(0x707070), 0.55f);
        default:
            return base;
    }
}

// A glossy rounded button body filling the canvas less a margin.
void DrawButtonBody(Canvas& c, Rgba base, State state, float radiusFraction = 0.5f) {
    // The margin is 8% of the height but never under 2 px: a 40 px tall canvas gives 3.2, a 20 px
    // one gives 2.
    const float m = std::max(2.0f, c.Height() * 0.08f);
    const float press = state == State::Pressed ? 1.0f : 0.0f;
    // The extra 1 px taken off the height leaves room for the 1 px press shift. When pressed, the
    // body runs from m+1 to m+1+H-2m-1 = H-m, so the bottom margin stays m.
    const float w = c.Width() - 2 * m, h = c.Height() - 2 * m - 1;
    const Shape body = RoundBox(m, m + press, w, h, h * radiusFraction);
    // Hover draws a halo instead of a drop shadow. Its alpha is zero at the outer edge of the
    // grown outline and reaches 0.55 at 0.9m inside it, which is where the body itself begins.
    if (state == State::Hover) {
        c.Shadow(body, 0, 0, m * 1.2f, 0.0f);
        c.Fill(Grow(body, m * 0.9f), [&](float, float, float d) {
            return WithAlpha(Hex(0xFFF6A0), 0.55f * std::clamp(-d / (m * 0.9f), 0.0f, 1.0f));
        });
    } else if (state != State::Pressed) {
        // Pressed draws no shadow at all, so the button looks pushed flat. Normal, Disabled and
        // Reload get a shadow offset 0.4m downward.
        c.Shadow(body, 0, m * 0.4f, m * 0.6f, 0.35f);
    }
    const Rgba colour = StateColour(base, state);
    // The body grown by 1 px is filled dark first, and the body drawn over it leaves a 1 px rim.
    c.Fill(Grow(body, 1.0f), Lighten(colour, -0.55f));
    c.Fill(body, Shaded(body, colour, h * 0.45f, 0.25f));
    // Gloss: a pale band over the upper half.
    const Shape gloss = Intersect(
        body, RoundBox(m + h * 0.2f, m + press + 1.5f, w - h * 0.4f, h * 0.45f, h * 0.25f));
    // The gloss gradient runs over the top half of the body and moves down with the press shift.
    // Disabled buttons get a fainter gloss: 0.2 alpha instead of 0.55.
    const float gy0 = m + press, gy1 = m + press + h * 0.5f;
    c.Fill(gloss, VerticalGradient(gy0, gy1, Rgba{1, 1, 1, state == State::Disabled ? 0.2f : 0.55f},
                                   Rgba{1, 1, 1, 0.05f}));
}

void DrawCross(Canvas& c, float cx, float cy, float r, float thick, Rgba colour) {
    // Two diagonal strokes reach r out from the centre on each axis. The translucent dark halo,
    // grown by 1.2 px, is filled first so the cross stands out on any body colour.
    const Shape x = Union(Capsule({cx - r, cy - r}, {cx + r, cy + r}, thick, thick),
                          Capsule({cx - r, cy + r}, {cx + r, cy - r}, thick, thick));
    c.Fill(Grow(x, 1.2f), Rgba{0.2f, 0.1f, 0.05f, 0.5f});
    c.Fill(x, colour);
}

void DrawCheck(Canvas& c, float cx, float cy, float r, Rgba colour) {
    // The stroke is 0.22 of the size, so r = 10 gives 2.2 px strokes. A short stroke runs down to
    // the bend at (cx-0.2r, cy+0.6r), and a long one rises from there to the upper right.
    const float t = r * 0.22f;
    const Shape tick =
        Union(Capsule({cx - r * 0.8f, cy}, {cx - r * 0.2f, cy + r * 0.6f}, t, t),
              Capsule({cx - r * 0.2f, cy + r * 0.6f}, {cx + r, cy - r * 0.8f}, t, t));
    c.Fill(Grow(tick, 1.2f), Rgba{0.1f, 0.25f, 0.05f, 0.6f});
    c.Fill(tick, Shaded(tick, colour, t, 0.4f));
}

// "turns" is a fraction of a full turn. At 0 the first corner points along +x, and the other two
// follow a third of a turn apart, so that corner is the arrow's tip.
Shape Triangle(float cx, float cy, float r, float turns) {
    std::vector<Point> pts;
    for (int i = 0; i < 3; ++i) {
        const float a = (turns + i / 3.0f) * 6.2831853f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(pts);
}

// The canvas y axis grows downward, so a quarter turn points down and three quarters point up. Any
// other word, "right" included, gives 0.
float DirectionTurns(const std::string& dir) {
    if (dir == "left")
        return 0.5f;
    if (dir == "up")
        return 0.75f;
    if (dir == "down")
        return 0.25f;
    return 0.0f;
}

void Button(Canvas& c, const RecipeArgs& a) {
    DrawButtonBody(c, a.Colour("colour", Hex(0x58B847)), StateOf(a), a.Number("round", 0.5f));
}

// One of three slices (left end, stretchable middle, right end) of a button.
void ButtonPart(Canvas& c, const RecipeArgs& a) {
    // The whole button is drawn three canvases wide, then shifted so the wanted third lands on the
    // canvas. With width 20, "right" draws at offset -40, showing x from 40 to 60 of the wide
    // picture.
    Canvas whole(c.Width() * 3, c.Height());
    DrawButtonBody(whole, a.Colour("colour", Hex(0x6C9E3A)), StateOf(a), 0.35f);
    // "part=PART" takes the slice from the name's end (..._LEFT, _CENTER, _RIGHT).
    std::string part = a.Text("part", "center");
    if (part == "PART") {
        part = a.NameHas("LEFT") ? "left" : a.NameHas("RIGHT") ? "right" : "center";
    }
    const int offset = part == "left" ? 0 : part == "right" ? -2 * c.Width() : -c.Width();
    c.Draw(whole, offset, 0);
}

void RoundButton(Canvas& c, const RecipeArgs& a) {
    const State state = StateOf(a);
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    // "disc" is the disc's share of the picture: a button with a label
    // gives it more room than one with only an icon.
    const float r = std::min(cx, cy) * a.Number("disc", 0.82f);
    const float press = state == State::Pressed ? 1.0f : 0.0f;
    const Shape disc = Circle(cx, cy + press, r);
    // Unlike the bar body, a pressed round button keeps its shadow; only Hover swaps it for a
    // glow.
    if (state == State::Hover) {
        DrawSoftGlow(c, cx, cy, r * 1.22f, Hex(0xFFF3A0, 0.9f));
    } else {
        c.Shadow(disc, 0, r * 0.08f, r * 0.12f, 0.35f);
    }
    const Rgba base = StateColour(a.Colour("colour", Hex(0x4FA3D9)), state);
    c.Fill(Grow(disc, 1.2f), Lighten(base, -0.6f));
    c.Fill(disc, Shaded(disc, base, r * 0.7f, 0.45f));
    // An empty or unknown icon draws nothing on the disc.
    const std::string icon = a.Text("icon", "");
    const Rgba ink = state == State::Disabled ? Hex(0xDDDDDD) : Hex(0xFFFFFF);
    if (icon == "x") {
        DrawCross(c, cx, cy + press, r * 0.38f, r * 0.12f, ink);
    } else if (icon == "manure") {
        const Shape sack =
            Union(RoundBox(cx - r * 0.4f, cy - r * 0.25f, r * 0.8f, r * 0.75f, r * 0.2f),
                  Circle(cx, cy - r * 0.35f, r * 0.18f));
        c.Fill(sack, Shaded(sack, Hex(0x9C6B3C), r * 0.2f));
        c.Fill(Ellipse(cx, cy + r * 0.12f, r * 0.22f, r * 0.14f), Hex(0x5D3A1A));
    } else if (icon == "spirit") {
        const Shape can =
            Union(RoundBox(cx - r * 0.25f, cy - r * 0.35f, r * 0.5f, r * 0.8f, r * 0.12f),
                  RoundBox(cx - r * 0.1f, cy - r * 0.55f, r * 0.2f, r * 0.25f, r * 0.05f));
        c.Fill(can, Shaded(can, Hex(0xE8E8F0), r * 0.2f));
        DrawSoftGlow(c, cx + r * 0.35f, cy - r * 0.5f, r * 0.3f, Hex(0xB8F0FF, 0.9f));
    } else if (icon == "check") {
        DrawCheck(c, cx, cy + press, r * 0.5f, Hex(0xFFFFFF));
    }
    // The polygon runs from the centre up to 12 o'clock, round the right side, and back along the
    // diagonal to the lower left. Clipped to the disc it covers 5/8 of it, from 12 o'clock
    // clockwise to half past seven.
    if (state == State::Reload) {
        // A clock-like shade over part of the disc shows the button recharging.
        c.Fill(Intersect(disc, Polygon({{cx, cy},
                                        {cx, cy - 2 * r},
                                        {cx + 2 * r, cy - 2 * r},
                                        {cx + 2 * r, cy + 2 * r},
                                        {cx - 2 * r, cy + 2 * r}})),
               Rgba{0.1f, 0.1f, 0.15f, 0.45f});
    }
}

void CheckBox(Canvas& c, const RecipeArgs& a) {
    std::string n = a.name;
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    // "unchecked" also contains "checked", so it has to be ruled out first: "box_unchecked" stays
    // empty. The option checked=1 still ticks it.
    const bool checked =
        n.find("unchecked") == std::string::npos && n.find("checked") != std::string::npos;
    // The box is a square with a 2 px margin on every side, sized by the shorter side. The fill
    // fades from top to bottom as y/s goes from 0 to about 1.
    const float s = std::min(c.Width(), c.Height()) - 4.0f;
    const Shape box = RoundBox(2, 2, s, s, s * 0.2f);
    c.Shadow(box, 0, 1, 1.5f, 0.3f);
    c.Fill(Grow(box, 1), Hex(0x6B4A26));
    c.Fill(box, [&](float, float y, float) { return Mix(Hex(0xFFFDF2), Hex(0xE9DDB9), y / s); });
    if (checked || a.Text("checked", "") == "1") {
        DrawCheck(c, 2 + s / 2, 2 + s / 2, s * 0.42f, Hex(0x3DAA2F));
    }
}

void ArrowButton(Canvas& c, const RecipeArgs& a) {
    DrawButtonBody(c, a.Colour("colour", Hex(0x7DB04B)), StateOf(a), 0.3f);
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    const Shape arrow =
        Triangle(cx, cy, std::min(cx, cy) * 0.45f, DirectionTurns(a.Text("dir", "right")));
    c.Fill(Grow(arrow, 1), Rgba{0.15f, 0.25f, 0.05f, 0.6f});
    c.Fill(arrow, Hex(0xFFFFFF));
}

void ScrollerPart(Canvas& c, const RecipeArgs& a) {
    const bool vertical = a.Text("axis", "hor") == "vert";
    const std::string part = a.Text("part", "center");
    const float w = c.Width(), h = c.Height();
    Shape shape;
    // The middle piece runs 4 px past both ends along its axis, so it shows no rounded caps and
    // tiles seamlessly.
    if (part == "center") {
        shape = vertical ? RoundBox(2, -4, w - 4, h + 8, 0) : RoundBox(-4, 2, w + 8, h - 4, 0);
    } else {
        // Any part other than "center", "left" or "top" is drawn as the far end. An end piece is a
        // capsule twice the canvas length with only one cap inside the canvas. Vertical with h =
        // 10, the far end starts at -10 and ends at 8, keeping a 2 px margin.
        const bool first = part == "left" || part == "top";
        shape = vertical ? RoundBox(2, first ? 2 : -h, w - 4, 2 * h - 2, (w - 4) / 2)
                         : RoundBox(first ? 2 : -w, 2, 2 * w - 2, h - 4, (h - 4) / 2);
    }
    c.Fill(Grow(shape, 1), Hex(0x4E6B2A));
    c.Fill(shape, Shaded(shape, Hex(0x9BCB5C), std::min(w, h) * 0.35f, 0.3f));
}

void Sign(Canvas& c, const RecipeArgs& a) {
    const float s = std::min(c.Width(), c.Height()) - 2.0f;
    const Shape box = RoundBox(1, 1, s, s, 2.5f);
    c.Fill(Grow(box, 0.8f), Hex(0x5A4630));
    c.Fill(box, VerticalGradient(1, s, Hex(0xFFFFFF), Hex(0xD9D2BE)));
    // m is the centre of the square, which starts 1 px in. The 2 px bar spans 60% of its width,
    // and any sign other than "plus" stays a minus.
    const float m = s / 2 + 1;
    Shape bar = RoundBox(m - s * 0.3f, m - 1, s * 0.6f, 2, 0.5f);
    if (a.Text("sign", "plus") == "plus") {
        bar = Union(bar, RoundBox(m - 1, m - s * 0.3f, 2, s * 0.6f, 0.5f));
    }
    c.Fill(bar, Hex(0x2F2A20));
}

void Cursor(Canvas& c, const RecipeArgs& a) {
    const std::string kind = a.Text("kind", "arrow");
    // Every cursor is scaled by the width alone, so the picture is meant to be square.
    const float s = static_cast<float>(c.Width());
    Shape shape;
    Rgba fill = Hex(0xFFFFFF);
    if (kind == "arrow") {
        shape = Polygon({{1.5f, 1.5f},
                         {1.5f, s * 0.72f},
                         {s * 0.2f, s * 0.56f},
                         {s * 0.33f, s * 0.86f},
                         {s * 0.44f, s * 0.81f},
                         {s * 0.31f, s * 0.52f},
                         {s * 0.52f, s * 0.52f}});
    } else if (kind == "hand" || kind == "drag") {
        // A gloved hand: palm and fingers (curled when dragging), pointing up.
        const bool curled = kind == "drag";
        shape = RoundBox(s * 0.22f, s * 0.45f, s * 0.56f, s * 0.42f, s * 0.14f);
        const float fingerTop = curled ? s * 0.36f : s * 0.12f;
        shape = Union(shape, Capsule({s * 0.32f, curled ? s * 0.42f : fingerTop + s * 0.05f},
                                     {s * 0.32f, s * 0.55f}, s * 0.07f, s * 0.07f));
        // Three more fingers follow the first at 0.13s steps: x = 0.45s, 0.58s and 0.71s. Curled
        // fingers start at 0.42s instead of reaching up to 0.28s.
        for (int i = 1; i < 4; ++i) {
            const float x = s * (0.32f + 0.13f * i);
            shape = Union(shape, Capsule({x, curled ? s * 0.42f : s * 0.28f}, {x, s * 0.55f},
                                         s * 0.065f, s * 0.065f));
        }
        // The last capsule is the thumb, slanting out to the left from the palm.
        shape = Union(shape,
                      Capsule({s * 0.24f, s * 0.62f}, {s * 0.1f, s * 0.48f}, s * 0.07f, s * 0.06f));
        fill = Hex(0xFFF4E0);
    } else if (kind == "text") {
        shape = Union(RoundBox(s * 0.45f, s * 0.15f, s * 0.1f, s * 0.7f, 0.5f),
                      Union(RoundBox(s * 0.3f, s * 0.12f, s * 0.4f, s * 0.08f, 1),
                            RoundBox(s * 0.3f, s * 0.8f, s * 0.4f, s * 0.08f, 1)));
    } else if (kind == "move") {
        shape = RoundBox(s * 0.44f, s * 0.15f, s * 0.12f, s * 0.7f, 1);
        shape = Union(shape, RoundBox(s * 0.15f, s * 0.44f, s * 0.7f, s * 0.12f, 1));
        // Each head sits 0.36s from the centre, and its turn equals its own direction, so its tip
        // points outward.
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            const float ang = t * 6.2831853f;
            shape = Union(shape, Triangle(s / 2 + std::cos(ang) * s * 0.36f,
                                          s / 2 + std::sin(ang) * s * 0.36f, s * 0.14f, t));
        }
    } else {  // rotate: a ring with an arrow head
        // Any unknown kind also lands here. The ring is cut by a wedge on its right, and a
        // downward head at that gap marks the direction of turning.
        shape = Subtract(Circle(s / 2, s / 2, s * 0.36f), Circle(s / 2, s / 2, s * 0.24f));
        shape = Subtract(shape, Polygon({{s / 2, s / 2}, {s, s * 0.2f}, {s, s / 2}}));
        shape = Union(shape, Triangle(s * 0.84f, s * 0.42f, s * 0.15f, 0.25f));
        fill = Hex(0xFFE27A);
    }
    // All kinds share the same shadow, a 1.3 px dark outline and shaded fill.
    c.Shadow(shape, 1.5f, 2, 1.5f, 0.35f);
    c.Fill(Grow(shape, 1.3f), Hex(0x1E1A14));
    c.Fill(shape, Shaded(shape, fill, 3, 0.3f));
}

// A panel: wooden frame, parchment page or a glassy bar; "hollow" leaves the
// middle transparent (frames drawn around other content).
void Panel(Canvas& c, const RecipeArgs& a) {
    // Anything other than "parchment" or "glass" draws wood. The outer box keeps a 3 px margin on
    // three sides and 5 px at the bottom.
    const std::string style = a.Text("style", "wood");
    const float w = c.Width(), h = c.Height();
    const float m = 3, r = std::min(w, h) * a.Number("round", 0.12f);
    const Shape outer = RoundBox(m, m, w - 2 * m, h - 2 * m - 2, r);
    const uint32_t seed = a.seed;
    if (style != "wood") {
        c.Shadow(outer, 0, 2, 3, 0.35f);
    }
    if (style == "parchment") {
        c.Fill(Grow(outer, 1), Hex(0x8A6A3C));
        c.Fill(outer, [&](float x, float y, float d) {
            const float n = Fbm(x / 40, y / 40, seed);
            const Rgba paper = Mix(Hex(0xFBF1D2), Hex(0xE9D3A0), n * 0.8f);
            // The page darkens inward by d/40 but never by more than 0.25: 4 px deep gives -0.1,
            // and from 10 px deep on it stays at -0.25.
            return Lighten(paper, std::max(-0.25f, d / 40));
        });
    } else if (style == "glass") {
        c.Fill(Grow(outer, 1.5f), Hex(0x2C4A1C, 0.9f));
        c.Fill(outer, VerticalGradient(m, h - m, Hex(0x9ED36A, 0.92f), Hex(0x3E7A2C, 0.92f)));
        c.Fill(Intersect(outer, RoundBox(m + 4, m + 2, w - 2 * m - 8, (h - 2 * m) * 0.4f, r)),
               Rgba{1, 1, 1, 0.22f});
    } else {
        // The border is at least 6 px or 8% of the shorter side, whichever is more. The inner
        // radius shrinks by the border but never below zero.
        const float border = std::max(6.0f, std::min(w, h) * 0.08f);
        const Shape inner = RoundBox(m + border, m + border, w - 2 * (m + border),
                                     h - 2 * (m + border) - 2, std::max(0.0f, r - border));
        // A hollow frame casts its shadow only where it has wood.
        const Shape frame = a.Text("hollow", "") == "1" ? Subtract(outer, inner) : outer;
        c.Shadow(frame, 0, 2, 3, 0.35f);
        c.Fill(Grow(frame, 1), Hex(0x3D2411));
        // A rounded moulding: the wood grain lit like a bevel of the border's width.
        const Shape moulding = Subtract(outer, inner);
        // Shading takes the larger of the frame's distance and the moulding's. The bevel then
        // follows both the outer and the inner edge of the border, not just the outer one.
        c.Fill(frame, [&](float x, float y, float d) {
            // The noise changes slowly along x and quickly along y, so the grain streaks run
            // horizontally.
            const float grain = Fbm(x / 60, y / 5, seed, 3);
            const Rgba wood = Mix(Hex(0xA8733A), Hex(0x7A4B22), grain);
            return Shaded(moulding, wood, border * 0.5f, 0.15f)(x, y, std::max(d, moulding(x, y)));
        });
        if (a.Text("hollow", "") != "1") {
            c.Fill(Grow(inner, 1), Hex(0x4A2C12));
            c.Fill(inner, [&](float x, float y, float) {
                // Offsetting the seed by 9 keeps the page pattern unrelated to the wood's.
                return Mix(Hex(0xFFF6DC), Hex(0xF0DFB2), Fbm(x / 50, y / 50, seed + 9) * 0.7f);
            });
        }
    }
}

void Bar(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape track = RoundBox(1, 1, w - 2, h - 2, (h - 2) / 2);
    c.Fill(Grow(track, 1), Hex(0x3D2A14));
    c.Fill(track, VerticalGradient(1, h, Hex(0x5A4128), Hex(0x8A6A44)));
    // The level's width is (w-6) * fill: w = 106 and fill = 0.5 give 50 px. A fill of 0 or less
    // draws no level.
    const float fill = a.Number("fill", 1.0f);
    if (fill > 0) {
        const Shape level = RoundBox(3, 3, (w - 6) * fill, h - 6, (h - 6) / 2);
        const Rgba colour = a.Colour("colour", Hex(0x7CCB3A));
        c.Fill(level, Shaded(level, colour, (h - 6) * 0.5f, 0.4f));
    }
    // Hover adds a 2 px halo around the track, fully lit at the track's edge.
    if (StateOf(a) == State::Hover) {
        c.Fill(Grow(track, 2), [&](float, float, float d) {
            return WithAlpha(Hex(0xFFF6A0), 0.6f * std::clamp(-d / 2, 0.0f, 1.0f));
        });
    }
}

// Words on a transparent picture: bold, warm gradient, dark rim.
void Words(Canvas& c, const RecipeArgs& a) {
    std::string text = a.Text("text", a.name);
    // Underscores become spaces only when the words come from the name, so "Game_Over" shows "Game
    // Over". Text given as an option stays as written.
    if (a.Text("text", "").empty()) {
        for (char& ch : text) {
            if (ch == '_')
                ch = ' ';
        }
    }
    DrawBannerText(c, text, a.Colour("top", Hex(0xFFF7B0)), a.Colour("bottom", Hex(0xF29A1E)),
                   a.Number("size", 0.62f));
}

// A digit for the counters: the last digit of the name, as warm bold type.
void Digit(Canvas& c, const RecipeArgs& a) {
    // "% 10" keeps only the last decimal digit, so a name number of 27 draws "7".
    const std::string text = a.Text("text", std::to_string(a.NameNumber(0) % 10));
    DrawBannerText(c, text, Hex(0xFFFBD0), Hex(0xF7A81B), 0.85f);
}

}  // namespace

// Each recipe goes under a key in the book, and assigning a key again replaces the earlier entry.
void AddInterfaceRecipes(RecipeBook& book) {
    book["button"] = Button;
    book["buttonpart"] = ButtonPart;
    book["roundbutton"] = RoundButton;
    book["checkbox"] = CheckBox;
    book["arrowbutton"] = ArrowButton;
    book["scroller"] = ScrollerPart;
    book["sign"] = Sign;
    book["cursor"] = Cursor;
    book["panel"] = Panel;
    book["bar"] = Bar;
    book["words"] = Words;
    book["digit"] = Digit;
}

}  // namespace SampleData
