// Living things and small symbols: faces, pests, birds, map toys and icons.

#include <algorithm>
#include <cmath>
#include <utility>

#include "Recipes.h"

namespace SampleData {

namespace {

// A closed eye is a short dark lid line; an open eye stacks a white ball, a pupil shifted right
// and down, and a small highlight up and left, so the fill order matters.
void Eye(Canvas& c, float x, float y, float r, bool closed) {
    if (closed) {
        c.Fill(Capsule({x - r, y}, {x + r, y}, r * 0.25f, r * 0.25f), Hex(0x2A1A10));
        return;
    }
    c.Fill(Circle(x, y, r), Hex(0xFFFFFF));
    c.Fill(Circle(x + r * 0.15f, y + r * 0.1f, r * 0.55f), Hex(0x2A1A10));
    c.Fill(Circle(x - r * 0.05f, y - r * 0.15f, r * 0.2f), Hex(0xFFFFFF));
}

// A friendly round face; the mood comes from the name (happy, smile, worry, blink...).
// "inset_left", "inset_right" and "inset_bottom" keep the face clear of the
// picture's edges where the screens place a portrait partly past the screen's
// edge, so that the whole face stays in view.
void Face(Canvas& c, const RecipeArgs& a) {
    // The insets shrink the box the face is laid out in; only the bottom edge can be inset
    // vertically. Example: 100x100 with inset_left 20 gives w 80, r = min(80, 100) * 0.4 = 32 and
    // cx = 20 + 40 = 60.
    const float left = a.Number("inset_left", 0), right = a.Number("inset_right", 0);
    const float w = c.Width() - left - right, h = c.Height() - a.Number("inset_bottom", 0);
    const float r = std::min(w, h) * 0.4f;
    const float cx = left + w / 2, cy = h * 0.55f;
    // "dog" draws ears and a muzzle instead of hair; "fiancee" adds lighter long hair and a
    // flower; any other value draws the default hair.
    const std::string who = a.Text("who", "hero");
    const bool dog = who == "dog";
    const Rgba skin = dog ? Hex(0xC98B4F) : Hex(0xF5C9A0);
    if (!dog) {
        // Hair behind the head.
        const Rgba hair = who == "fiancee" ? Hex(0xE0A030) : Hex(0x6B3E1E);
        // The back hair is filled before the head so that the head covers its front part.
        Shape back = Ellipse(cx, cy - r * 0.2f, r * 1.08f, r * (who == "fiancee" ? 1.15f : 0.95f));
        if (who == "fiancee") {
            // Long hair falling to the shoulders on both sides.
            back = Union(back, Union(Ellipse(cx - r * 0.8f, cy + r * 0.35f, r * 0.38f, r * 0.75f),
                                     Ellipse(cx + r * 0.8f, cy + r * 0.35f, r * 0.38f, r * 0.75f)));
        }
        c.Fill(back, Shaded(back, hair, r * 0.3f, 0.25f));
    } else {
        // One ear on each side, mirrored by the sign s.
        for (float s : {-1.0f, 1.0f}) {
            const Shape ear = Ellipse(cx + s * r * 0.85f, cy - r * 0.1f, r * 0.3f, r * 0.6f);
            c.Fill(ear, Shaded(ear, Hex(0x7A4B22), r * 0.2f));
        }
    }
    const Shape head = Circle(cx, cy, r);
    c.Fill(head, Shaded(head, skin, r * 0.8f, 0.15f));
    if (!dog) {
        // A fringe: a cap of hair with a wavy lower edge.
        const Rgba hair = who == "fiancee" ? Hex(0xE0A030) : Hex(0x6B3E1E);
        Shape fringe = Ellipse(cx, cy - r * 0.78f, r * 1.0f, r * 0.42f);
        // Four bumps at offsets -1.5 to 1.5 times 0.42r give the fringe its wavy lower edge.
        for (int i = 0; i < 4; ++i) {
            fringe = Union(fringe, Circle(cx + (i - 1.5f) * r * 0.42f, cy - r * 0.45f, r * 0.2f));
        }
        // Clipping to the head grown by 0.8 keeps the fringe inside the head's outline, so the
        // bumps never stick out past the face.
        const Shape cap = Intersect(Grow(head, 0.8f), fringe);
        c.Fill(cap, Shaded(cap, hair, r * 0.15f, 0.3f));
        if (who == "fiancee") {
            // A flower in her hair.
            for (int p = 0; p < 5; ++p) {
                // The angle steps 1.2566 radians per petal, placing five petals around the
                // yellow-centred dot drawn next.
                const float ang = p * 1.2566f;
                c.Fill(Circle(cx + r * 0.7f + std::cos(ang) * r * 0.12f,
                              cy - r * 0.7f + std::sin(ang) * r * 0.12f, r * 0.1f),
                       Hex(0xF28DB2));
            }
            c.Fill(Circle(cx + r * 0.7f, cy - r * 0.7f, r * 0.07f), Hex(0xF6D63A));
        }
    }
    // Only odd frames close the eyes, so a "blink" strip alternates open and shut cels; other
    // names keep them open in every frame.
    const bool blink = a.NameHas("blink") && a.frame % 2 == 1;
    Eye(c, cx - r * 0.35f, cy - r * 0.05f, r * 0.16f, blink);
    Eye(c, cx + r * 0.35f, cy - r * 0.05f, r * 0.16f, blink);
    if (dog) {
        c.Fill(Ellipse(cx, cy + r * 0.35f, r * 0.35f, r * 0.25f), Hex(0xE8C39A));
        c.Fill(Ellipse(cx, cy + r * 0.22f, r * 0.13f, r * 0.09f), Hex(0x2A1A10));
    } else {
        // Half-alpha cheek spots, drawn on human faces only.
        c.Fill(Circle(cx - r * 0.55f, cy + r * 0.25f, r * 0.13f), Hex(0xF28DA0, 0.5f));
        c.Fill(Circle(cx + r * 0.55f, cy + r * 0.25f, r * 0.13f), Hex(0xF28DA0, 0.5f));
    }
    // The worried test is checked first, so a name holding both "worry" and "happy" gets the
    // worried mouth.
    const bool worried = a.NameHas("worry") || a.NameHas("lost");
    const bool wide = a.NameHas("happy") || a.NameHas("fun") || a.NameHas("drink");
    const float my = cy + r * (dog ? 0.5f : 0.4f);
    if (worried) {
        // The middle point sits 0.16r above the two ends, which arches the mouth upward.
        c.Fill(Curve({{cx - r * 0.25f, my + r * 0.08f},
                      {cx, my - r * 0.08f},
                      {cx + r * 0.25f, my + r * 0.08f}},
                     r * 0.05f, r * 0.05f),
               Hex(0x7A2A1A));
    } else {
        // The ellipse is clipped by a box whose top edge runs through the ellipse, so only its
        // lower part shows. A wide mouth is 0.18r deep, the plain smile 0.06r.
        const float open = wide ? r * 0.18f : r * 0.06f;
        c.Fill(Intersect(Ellipse(cx, my - open * 0.3f, r * 0.3f, open + r * 0.08f),
                         RoundBox(cx - r, my - open * 0.3f, 2 * r, r, 0)),
               Hex(0x9A2A1A));
    }
}

// Segmented crawlers: the caterpillar (larva) and the earthworm; frames ripple.
void Crawler(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // Any kind other than "worm" draws the larva; the worm ignores the "colour" option.
    const bool worm = a.Text("kind", "larva") == "worm";
    const Rgba body = worm ? Hex(0xE08A8A) : a.Colour("colour", Hex(0x8CCB3A));
    const int segments = worm ? 9 : 7;
    const float r = h * (worm ? 0.16f : 0.2f);
    for (int i = 0; i < segments; ++i) {
        // Segments span 12% to 88% of the width; with 7 segments the step is 0.76w / 6, about
        // 0.127w.
        const float x = w * 0.12f + i * (w * 0.76f / (segments - 1));
        // Only the positive part of the sine lifts a segment, so part of the body rests on the
        // 0.62h line while a hump travels along it as Phase advances.
        const float y =
            h * 0.62f -
            std::max(0.0f, std::sin((i / float(segments) + a.Phase()) * kTurn)) * h * 0.18f;
        // The last segment is the head, 1.25 times larger, and carries the eye and antenna below.
        const Shape seg = Circle(x, y, r * (i == segments - 1 ? 1.25f : 1.0f));
        c.Fill(seg, Shaded(seg, i % 2 == 0 ? body : Lighten(body, -0.1f), r * 0.8f, 0.4f));
        // Larva legs go under every segment except the head.
        if (!worm && i < segments - 1)
            c.Fill(Circle(x, y + r * 0.9f, r * 0.25f), Hex(0x4A6B1A));
        if (i == segments - 1) {
            Eye(c, x + r * 0.35f, y - r * 0.3f, r * 0.32f, false);
            if (!worm) {
                c.Fill(Capsule({x, y - r}, {x + r * 0.4f, y - r * 1.9f}, 0.8f, 0.6f),
                       Hex(0x4A6B1A));
                c.Fill(Circle(x + r * 0.4f, y - r * 1.9f, 1.6f), Hex(0xE8334A));
            }
        }
    }
}

void Butterfly(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // |cos| keeps flap between 0.35 and 1 (1 at Phase 0), and it scales both the wing widths and
    // their offsets, so the wings narrow towards the body without vanishing.
    const float flap = 0.35f + 0.65f * std::fabs(std::cos(a.Phase() * kTurn));
    const Rgba wing = a.Colour("colour", Hex(0xF29A1E));
    for (float s : {-1.0f, 1.0f}) {
        const Shape upper =
            Ellipse(w / 2 + s * w * 0.22f * flap, h * 0.38f, w * 0.22f * flap, h * 0.24f);
        const Shape lower =
            Ellipse(w / 2 + s * w * 0.16f * flap, h * 0.66f, w * 0.15f * flap, h * 0.16f);
        c.Fill(upper, Shaded(upper, wing, 4, 0.3f));
        c.Fill(lower, Shaded(lower, Lighten(wing, -0.15f), 4, 0.3f));
        // A pale spot on each upper wing, scaled by flap like the wing.
        c.Fill(Circle(w / 2 + s * w * 0.22f * flap, h * 0.36f, w * 0.06f * flap), Hex(0xFFF6DC));
    }
    c.Fill(Capsule({w / 2, h * 0.25f}, {w / 2, h * 0.78f}, w * 0.04f, w * 0.03f), Hex(0x2A1A10));
}

void Cocoon(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape pod = Ellipse(w / 2, h * 0.55f, w * 0.25f, h * 0.38f);
    // The thread is drawn first from the top edge, so the pod covers its lower end.
    c.Fill(Capsule({w / 2, 0}, {w / 2, h * 0.2f}, 0.8f, 0.8f), Hex(0x6B4423));
    // The pod's colour blends between the two hex colours by Phase, so later cels of a strip take
    // more of the second.
    c.Fill(pod, Shaded(pod, Mix(Hex(0x9BBF5A), Hex(0xC9A86A), a.Phase()), w * 0.2f, 0.3f));
}

void Locust(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // At Phase 0 the jump is 0 and the locust rests at 0.55h; all parts below follow the shifted
    // y.
    const float jump = std::sin(a.Phase() * kTurn * 0.5f) * h * 0.25f;
    const float y = h * 0.55f - jump;
    const Rgba green = Hex(0x7DB83A);
    // The legs are filled before the body so the body hides their joints.
    c.Fill(Capsule({w * 0.55f, y}, {w * 0.8f, y + h * 0.3f}, 1.5f, 1.2f), Lighten(green, -0.3f));
    c.Fill(Capsule({w * 0.55f, y}, {w * 0.3f, y - h * 0.2f}, 2.0f, 1.5f), Lighten(green, -0.2f));
    c.Fill(Capsule({w * 0.3f, y - h * 0.2f}, {w * 0.15f, y + h * 0.3f}, 1.5f, 1.0f),
           Lighten(green, -0.2f));
    const Shape body = Ellipse(w * 0.5f, y, w * 0.32f, h * 0.14f);
    c.Fill(body, Shaded(body, green, h * 0.1f, 0.4f));
    const Shape wingShape = Ellipse(w * 0.45f, y - h * 0.06f, w * 0.22f, h * 0.07f);
    c.Fill(wingShape, Rgba{0.85f, 0.95f, 0.8f, 0.6f});
    c.Fill(Circle(w * 0.8f, y - h * 0.02f, h * 0.1f),
           Shaded(Circle(w * 0.8f, y - h * 0.02f, h * 0.1f), green, 3));
    Eye(c, w * 0.83f, y - h * 0.05f, h * 0.05f, false);
}

// The raven: a black bird; frames flap the wing.
void Bird(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba feathers = a.Colour("colour", Hex(0x2B2B3A));
    const float flap = std::sin(a.Phase() * kTurn);
    const Shape body = Ellipse(w * 0.48f, h * 0.55f, w * 0.28f, h * 0.18f);
    const Shape head = Circle(w * 0.74f, h * 0.45f, h * 0.12f);
    const Shape tail =
        Polygon({{w * 0.25f, h * 0.52f}, {w * 0.05f, h * 0.45f}, {w * 0.08f, h * 0.65f}});
    // The wing swings from raised to lowered; its tip never folds away.
    const float lift = flap >= 0 ? std::max(flap, 0.35f) : std::min(flap, -0.35f);
    const float tipY = h * (0.5f - 0.42f * lift);
    const Shape wing = Polygon({{w * 0.33f, h * 0.52f}, {w * 0.62f, h * 0.5f}, {w * 0.42f, tipY}});
    // Body, head and tail fill as one union, shaded from the body's outline.
    c.Fill(Union(Union(body, head), tail), Shaded(body, feathers, h * 0.1f, 0.4f));
    c.Fill(wing, Shaded(wing, Lighten(feathers, 0.12f), 3, 0.3f));
    c.Fill(Polygon({{w * 0.84f, h * 0.42f}, {w * 0.97f, h * 0.47f}, {w * 0.84f, h * 0.5f}}),
           Hex(0xF2B53A));
    Eye(c, w * 0.77f, h * 0.42f, h * 0.04f, false);
}

void Puff(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float t = a.Phase();
    // Dice is built from the picture's seed in every frame, so each frame of a strip draws the
    // same seven angle offsets and the puffs keep their directions.
    Dice dice(a.seed);
    for (int i = 0; i < 7; ++i) {
        const float ang = i * kTurn / 7 + dice.Range(0, 0.5f);
        // Spread grows from 0.1 to 0.4 of the short side as t rises while alpha falls as 0.9 * (1
        // - t); at t 0.75 that is 0.325 of the side and 0.225 alpha.
        const float d = std::min(w, h) * (0.1f + 0.3f * t);
        DrawSoftGlow(c, w / 2 + std::cos(ang) * d, h / 2 + std::sin(ang) * d,
                     std::min(w, h) * 0.22f,
                     WithAlpha(a.Colour("colour", Hex(0xEDEAE0)), 0.9f * (1 - t)));
    }
}

void Balloon(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // The hue turns 0.15 per number in the name: "balloon_2" shifts 0.3, and a name with no number
    // keeps the base colour.
    const Rgba colour = ShiftHue(a.Colour("colour", Hex(0xE8334A)), 0.15f * a.NameNumber(0));
    // The string is drawn before the balloon so the balloon covers its top end.
    c.Fill(Curve({{w / 2, h * 0.6f}, {w * 0.45f, h * 0.8f}, {w / 2, h - 1}}, 0.6f, 0.6f),
           Hex(0x5A4630));
    const Shape b = Ellipse(w / 2, h * 0.35f, w * 0.3f, h * 0.3f);
    c.Fill(b, Shaded(b, colour, w * 0.25f, 0.6f));
}

void Ball(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height(), r = std::min(w, h) * 0.45f;
    const Shape ball = Circle(w / 2, h / 2, r);
    c.Fill(ball, [&](float x, float y, float d) {
        // Stripes come from the diagonal offset x + y in steps of 0.6r; & 1 alternates even and
        // odd bands, negative steps included.
        const int stripe = static_cast<int>(std::floor((x - w / 2 + y - h / 2) / (r * 0.6f))) & 1;
        return Shaded(ball, stripe ? a.Colour("colour", Hex(0xE8334A)) : Hex(0xFFFFFF), r * 0.8f,
                      0.5f)(x, y, d);
    });
}

// The tail triangle sits on the right and the eye on the left, so the fish faces left.
void Fish(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape body =
        Union(Ellipse(w * 0.45f, h / 2, w * 0.32f, h * 0.28f),
              Polygon({{w * 0.75f, h / 2}, {w * 0.97f, h * 0.2f}, {w * 0.97f, h * 0.8f}}));
    c.Fill(body, Shaded(body, a.Colour("colour", Hex(0xF29A1E)), h * 0.2f, 0.5f));
    Eye(c, w * 0.25f, h * 0.44f, h * 0.08f, false);
}

void Rainbow(Canvas& c, const RecipeArgs&) {
    const float w = c.Width(), h = c.Height();
    const uint32_t colours[6] = {0xE8334A, 0xF29A1E, 0xF6D63A, 0x5DB53F, 0x3E9BD6, 0x8E5BB5};
    for (int i = 0; i < 6; ++i) {
        // Six bands 0.035w wide step inward from radius 0.48w; centred on the bottom edge, only
        // their upper halves show as arcs.
        const float r = w * 0.48f - i * w * 0.035f;
        c.Fill(Subtract(Circle(w / 2, h, r), Circle(w / 2, h, r - w * 0.035f)),
               Hex(colours[i], 0.75f));
    }
}

// The little things moving about the map screen, by kind.
void MapToy(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const std::string kind = a.Text("kind", "rabbit");
    const Rgba colour = a.Colour("colour", Hex(0xE8334A));
    // Fills a darker outline grown by 0.8 first, then the shaded shape over it, leaving a thin
    // dark rim.
    const auto gloss = [&](const Shape& sh, Rgba col) {
        c.Fill(Grow(sh, 0.8f), Lighten(col, -0.55f));
        c.Fill(sh, Shaded(sh, col, std::min(w, h) * 0.12f, 0.4f));
    };
    // A wheel: a dark ring with its inner 72% cut out, plus a grey hub.
    const auto ring = [&](float cx, float cy, float r) {
        c.Fill(Subtract(Circle(cx, cy, r), Circle(cx, cy, r * 0.72f)), Hex(0x2A2A2A));
        c.Fill(Circle(cx, cy, r * 0.15f), Hex(0x8A8A8A));
    };
    // Any kind not matched here falls through to the hang glider.
    if (kind == "rabbit") {
        const Rgba fur = Hex(0xEDE6DA);
        for (float dx : {-0.06f, 0.06f}) {
            gloss(Ellipse(w * (0.66f + dx), h * 0.22f, w * 0.06f, h * 0.2f), fur);
            c.Fill(Ellipse(w * (0.66f + dx), h * 0.22f, w * 0.025f, h * 0.13f), Hex(0xF2B8C6));
        }
        gloss(Ellipse(w * 0.45f, h * 0.68f, w * 0.3f, h * 0.22f), fur);
        gloss(Circle(w * 0.68f, h * 0.48f, h * 0.17f), fur);
        gloss(Circle(w * 0.17f, h * 0.62f, h * 0.09f), Hex(0xFFFFFF));
        Eye(c, w * 0.73f, h * 0.45f, h * 0.05f, false);
        c.Fill(Circle(w * 0.83f, h * 0.52f, h * 0.03f), Hex(0xE88A9A));
    } else if (kind == "bicycle") {
        ring(w * 0.22f, h * 0.68f, h * 0.28f);
        ring(w * 0.78f, h * 0.68f, h * 0.28f);
        const Point back{w * 0.22f, h * 0.68f}, front{w * 0.78f, h * 0.68f};
        const Point pedal{w * 0.48f, h * 0.7f}, seat{w * 0.4f, h * 0.3f}, bar{w * 0.7f, h * 0.25f};
        // Each pair is one tube of the frame, drawn as a capsule in the option colour.
        for (auto [p, q] : {std::pair<Point, Point>{back, pedal},
                            {pedal, seat},
                            {seat, back},
                            {seat, {w * 0.68f, h * 0.38f}},
                            {pedal, {w * 0.68f, h * 0.38f}},
                            {bar, front}}) {
            c.Fill(Capsule(p, q, 1.3f, 1.3f), colour);
        }
        c.Fill(RoundBox(w * 0.33f, h * 0.24f, w * 0.14f, h * 0.07f, 2), Hex(0x2A2A2A));
        c.Fill(Capsule({w * 0.64f, h * 0.22f}, {w * 0.78f, h * 0.2f}, 1.2f, 1.2f), Hex(0x2A2A2A));
    } else if (kind == "helicopter") {
        c.Fill(Capsule({w * 0.1f, h * 0.18f}, {w * 0.9f, h * 0.18f}, 1.2f, 1.2f), Hex(0x3A3A3A));
        c.Fill(RoundBox(w * 0.48f, h * 0.18f, w * 0.04f, h * 0.15f, 1), Hex(0x3A3A3A));
        gloss(Capsule({w * 0.15f, h * 0.45f}, {w * 0.45f, h * 0.5f}, h * 0.04f, h * 0.07f), colour);
        gloss(Ellipse(w * 0.58f, h * 0.52f, w * 0.24f, h * 0.2f), colour);
        c.Fill(Ellipse(w * 0.68f, h * 0.47f, w * 0.1f, h * 0.1f), Hex(0xBDE3F5));
        c.Fill(Capsule({w * 0.38f, h * 0.85f}, {w * 0.8f, h * 0.85f}, 1.3f, 1.3f), Hex(0x3A3A3A));
    } else if (kind == "ship") {
        gloss(Polygon({{w * 0.05f, h * 0.62f},
                       {w * 0.95f, h * 0.62f},
                       {w * 0.8f, h * 0.88f},
                       {w * 0.18f, h * 0.88f}}),
              colour);
        c.Fill(RoundBox(w * 0.48f, h * 0.08f, w * 0.03f, h * 0.56f, 1), Hex(0x6B4423));
        gloss(Polygon({{w * 0.52f, h * 0.1f}, {w * 0.52f, h * 0.58f}, {w * 0.85f, h * 0.58f}}),
              Hex(0xFFF6DC));
        gloss(Polygon({{w * 0.46f, h * 0.16f}, {w * 0.46f, h * 0.58f}, {w * 0.2f, h * 0.58f}}),
              Hex(0xF4EEDC));
    } else if (kind == "train") {
        gloss(RoundBox(w * 0.02f, h * 0.35f, w * 0.35f, h * 0.4f, 3), colour);
        gloss(RoundBox(w * 0.2f, h * 0.15f, w * 0.15f, h * 0.3f, 2), colour);
        gloss(RoundBox(w * 0.06f, h * 0.12f, w * 0.06f, h * 0.25f, 1), Hex(0x3A3A3A));
        for (int i = 0; i < 2; ++i) {
            // The two carriages differ only by a 0.1 hue shift of the second.
            gloss(RoundBox(w * (0.4f + 0.3f * i), h * 0.3f, w * 0.27f, h * 0.45f, 3),
                  ShiftHue(Hex(0xF2C21B), 0.1f * i));
            c.Fill(RoundBox(w * (0.43f + 0.3f * i), h * 0.37f, w * 0.2f, h * 0.14f, 1),
                   Hex(0xBDE3F5));
        }
        // Six wheels spaced 0.16w apart along the whole train.
        for (int i = 0; i < 6; ++i)
            ring(w * (0.08f + 0.16f * i), h * 0.82f, h * 0.12f);
    } else {  // hang glider: a bright wing with the pilot below
        gloss(Polygon({{w * 0.05f, h * 0.45f},
                       {w * 0.5f, h * 0.15f},
                       {w * 0.95f, h * 0.45f},
                       {w * 0.5f, h * 0.35f}}),
              colour);
        c.Fill(Capsule({w * 0.5f, h * 0.35f}, {w * 0.5f, h * 0.7f}, 0.8f, 0.8f), Hex(0x3A3A3A));
        gloss(Capsule({w * 0.4f, h * 0.75f}, {w * 0.62f, h * 0.75f}, h * 0.06f, h * 0.06f),
              Hex(0x3E9BD6));
        gloss(Circle(w * 0.66f, h * 0.72f, h * 0.06f), Hex(0xF5C9A0));
    }
}

// Small symbols for the statistics and the HUD, by kind.
void Icon(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height(), s = std::min(w, h), cx = w / 2, cy = h / 2;
    const std::string kind = a.Text("kind", "coin");
    // Same rim-then-fill pattern as the map toys, with a rim grown by 1.
    const auto gloss = [&](const Shape& sh, Rgba col) {
        c.Fill(Grow(sh, 1), Lighten(col, -0.55f));
        c.Fill(sh, Shaded(sh, col, s * 0.2f, 0.5f));
    };
    if (kind == "coin" || kind == "coins") {
        // "coins" stacks three flattened ellipses upward from cy + 0.2s in steps of 0.2s; a single
        // coin is round and gets an inner embossed disc.
        const int n = kind == "coins" ? 3 : 1;
        for (int i = 0; i < n; ++i) {
            const float y = cy + (n - 1) * s * 0.1f - i * s * 0.2f;
            const Shape coin = Ellipse(cx, y, s * 0.38f, s * (n > 1 ? 0.16f : 0.38f));
            gloss(coin, Hex(0xF6C624));
        }
        if (n == 1)
            c.Fill(Ellipse(cx, cy, s * 0.22f, s * 0.22f), Hex(0xE0A010, 0.6f));
    } else if (kind == "clock") {
        gloss(Circle(cx, cy, s * 0.42f), Hex(0xF4EEDC));
        c.Fill(Capsule({cx, cy}, {cx, cy - s * 0.28f}, 1.2f, 1), Hex(0x2A1A10));
        c.Fill(Capsule({cx, cy}, {cx + s * 0.2f, cy}, 1.2f, 1), Hex(0x2A1A10));
    } else if (kind == "bolt") {
        gloss(Polygon({{cx + s * 0.1f, cy - s * 0.45f},
                       {cx - s * 0.25f, cy + s * 0.05f},
                       {cx, cy + s * 0.05f},
                       {cx - s * 0.1f, cy + s * 0.45f},
                       {cx + s * 0.25f, cy - s * 0.05f},
                       {cx, cy - s * 0.05f}}),
              Hex(0xFFD23A));
    } else if (kind == "bug") {
        gloss(Ellipse(cx, cy + s * 0.05f, s * 0.28f, s * 0.35f), Hex(0xD93A2B));
        c.Fill(Circle(cx, cy - s * 0.3f, s * 0.14f), Hex(0x2A1A10));
        c.Fill(Capsule({cx, cy - s * 0.25f}, {cx, cy + s * 0.4f}, 0.8f, 0.8f), Hex(0x2A1A10));
        for (float dx : {-0.12f, 0.12f})
            c.Fill(Circle(cx + dx * s, cy + s * 0.08f, s * 0.06f), Hex(0x2A1A10));
    } else if (kind == "leaf") {
        const Shape l =
            LeafBlade({cx - s * 0.35f, cy + s * 0.35f}, {cx + s * 0.4f, cy - s * 0.4f}, s * 0.45f);
        gloss(l, Hex(0x5DB53F));
        c.Fill(
            Capsule({cx - s * 0.35f, cy + s * 0.35f}, {cx + s * 0.35f, cy - s * 0.35f}, 0.7f, 0.4f),
            Hex(0xB5E08A));
    } else if (kind == "apple") {
        const Shape ap = Union(Circle(cx - s * 0.13f, cy + s * 0.05f, s * 0.3f),
                               Circle(cx + s * 0.13f, cy + s * 0.05f, s * 0.3f));
        gloss(ap, Hex(0xD93A2B));
        c.Fill(LeafBlade({cx, cy - s * 0.25f}, {cx + s * 0.3f, cy - s * 0.4f}, s * 0.14f),
               Hex(0x4CA33A));
    } else if (kind == "basket") {
        for (int i = 0; i < 3; ++i)
            gloss(Circle(cx + (i - 1) * s * 0.2f, cy - s * 0.05f, s * 0.14f),
                  i == 1 ? Hex(0xF29A1E) : Hex(0xD93A2B));
        const Shape bowl = Polygon({{cx - s * 0.42f, cy},
                                    {cx + s * 0.42f, cy},
                                    {cx + s * 0.3f, cy + s * 0.4f},
                                    {cx - s * 0.3f, cy + s * 0.4f}});
        // The fill picks one of two browns per pixel on 3-pixel cells, checkered by x and y, to
        // draw a weave.
        c.Fill(bowl, [&](float x, float y, float d) {
            const bool weave = (static_cast<int>(x / 3) + static_cast<int>(y / 3)) % 2 == 0;
            return Shaded(bowl, weave ? Hex(0xC08A4A) : Hex(0xA06E34), 3, 0.1f)(x, y, d);
        });
    } else if (kind == "chart") {
        c.Fill(RoundBox(cx - s * 0.4f, cy + s * 0.35f, s * 0.8f, s * 0.06f, 1), Hex(0x5A4630));
        // Bar i has height (0.2 + 0.2i)s and top cy + (0.15 - 0.2i)s, so all three bottoms land at
        // cy + 0.35s, on the base strip.
        for (int i = 0; i < 3; ++i)
            gloss(RoundBox(cx - s * 0.35f + i * s * 0.26f, cy + s * (0.15f - 0.2f * i), s * 0.18f,
                           s * (0.2f + 0.2f * i), 1.5f),
                  Hex(0x5DB53F));
        gloss(Polygon({{cx + s * 0.2f, cy - s * 0.45f},
                       {cx + s * 0.45f, cy - s * 0.45f},
                       {cx + s * 0.45f, cy - s * 0.2f}}),
              Hex(0xF29A1E));
    } else if (kind == "envelope") {
        gloss(RoundBox(cx - s * 0.42f, cy - s * 0.28f, s * 0.84f, s * 0.56f, 2), Hex(0xFFF6DC));
        c.Fill(Capsule({cx - s * 0.4f, cy - s * 0.26f}, {cx, cy + s * 0.05f}, 1, 1), Hex(0xB09060));
        c.Fill(Capsule({cx + s * 0.4f, cy - s * 0.26f}, {cx, cy + s * 0.05f}, 1, 1), Hex(0xB09060));
        c.Fill(Heart(cx, cy + s * 0.1f, s * 0.22f), Hex(0xE8334A));
    } else if (kind == "lock") {
        c.Fill(Subtract(Circle(cx, cy - s * 0.1f, s * 0.24f), Circle(cx, cy - s * 0.1f, s * 0.15f)),
               Hex(0x8A8A8A));
        gloss(RoundBox(cx - s * 0.3f, cy - s * 0.05f, s * 0.6f, s * 0.45f, 3), Hex(0xF2B53A));
        c.Fill(Circle(cx, cy + s * 0.15f, s * 0.06f), Hex(0x4A3410));
    } else if (kind == "hourglass") {
        gloss(RoundBox(cx - s * 0.3f, cy - s * 0.45f, s * 0.6f, s * 0.08f, 2), Hex(0x9C6B3C));
        gloss(RoundBox(cx - s * 0.3f, cy + s * 0.37f, s * 0.6f, s * 0.08f, 2), Hex(0x9C6B3C));
        c.Fill(Polygon({{cx - s * 0.22f, cy - s * 0.37f},
                        {cx + s * 0.22f, cy - s * 0.37f},
                        {cx + s * 0.03f, cy},
                        {cx + s * 0.22f, cy + s * 0.37f},
                        {cx - s * 0.22f, cy + s * 0.37f},
                        {cx - s * 0.03f, cy}}),
               Hex(0xDDF2FA, 0.7f));
        c.Fill(Polygon({{cx - s * 0.15f, cy + s * 0.37f},
                        {cx + s * 0.15f, cy + s * 0.37f},
                        {cx, cy + s * 0.15f}}),
               Hex(0xE8C070));
    } else if (kind == "arrow") {
        // The "turn" value goes to Rotated about the icon's centre; 0 leaves the arrow pointing
        // toward +x.
        const float turns = a.Number("turn", 0);
        const Shape arrow =
            Rotated(Union(RoundBox(cx - s * 0.4f, cy - s * 0.1f, s * 0.5f, s * 0.2f, 2),
                          Polygon({{cx + s * 0.05f, cy - s * 0.3f},
                                   {cx + s * 0.45f, cy},
                                   {cx + s * 0.05f, cy + s * 0.3f}})),
                    cx, cy, turns);
        gloss(arrow, a.Colour("colour", Hex(0xF6C624)));
    } else if (kind == "diamond") {
        gloss(Polygon({{cx, cy - s * 0.4f},
                       {cx + s * 0.35f, cy - s * 0.1f},
                       {cx, cy + s * 0.42f},
                       {cx - s * 0.35f, cy - s * 0.1f}}),
              Hex(0x7FD8F5));
    } else if (kind == "wad") {
        for (int i = 0; i < 3; ++i)
            gloss(RoundBox(cx - s * 0.4f, cy - s * 0.2f + i * s * 0.12f, s * 0.8f, s * 0.25f, 2),
                  Hex(0x7DBF6A));
        c.Fill(RoundBox(cx - s * 0.08f, cy - s * 0.2f, s * 0.16f, s * 0.5f, 1), Hex(0xF6C624));
    } else {  // bar gauge parts: "tick"
        c.Fill(RoundBox(cx - 1, 1, 2, h - 2, 1), Hex(0x2A1A10));
    }
}

}  // namespace

// Registers each recipe under the name the picture table's recipe column refers to; assigning
// through operator[] replaces any earlier entry with the same name.
void AddCreatureRecipes(RecipeBook& book) {
    book["face"] = Face;
    book["crawler"] = Crawler;
    book["butterfly"] = Butterfly;
    book["cocoon"] = Cocoon;
    book["locust"] = Locust;
    book["bird"] = Bird;
    book["puff"] = Puff;
    book["balloon"] = Balloon;
    book["ball"] = Ball;
    book["fish"] = Fish;
    book["rainbow"] = Rainbow;
    book["icon"] = Icon;
    book["maptoy"] = MapToy;
}

}  // namespace SampleData
