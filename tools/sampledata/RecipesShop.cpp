#include <algorithm>
#include <cmath>

#include "Recipes.h"

// The shops' pictures: an open garden journal with cloth bookmarks, paper
// list labels, a painted preview frame with a lawn behind it, the small
// badges of new and owned items and the sealed letter of a new device.
namespace SampleData {

namespace {


bool IsGlowTwin(const RecipeArgs& a) {
    return a.NameHas("_glow");
}

// Cream paper with a faint mottle; darker where it turns into the gutter.
Rgba Paper(float x, float y, uint32_t seed) {
    const float n = Fbm(x / 70, y / 70, seed, 4);
    return Mix(Hex(0xFCF5DE), Hex(0xEEDDB0), n * 0.75f);
}

// Stitches: short dashes along the outline of a rounded box.
void Stitches(Canvas& c, float x, float y, float w, float h, const Rgba& colour) {
    const float step = 9, dash = 4.5f;
    for (float t = x + 6; t + dash < x + w - 6; t += step) {
        c.Fill(Capsule({t, y}, {t + dash, y}, 0.8f, 0.8f), colour);
        c.Fill(Capsule({t, y + h}, {t + dash, y + h}, 0.8f, 0.8f), colour);
    }
    for (float t = y + 6; t + dash < y + h - 6; t += step) {
        c.Fill(Capsule({x, t}, {x, t + dash}, 0.8f, 0.8f), colour);
        c.Fill(Capsule({x + w, t}, {x + w, t + dash}, 0.8f, 0.8f), colour);
    }
}

// A sprig drawn in ink on a page: a curved stem with leaves on both sides.
void InkSprig(Canvas& c, Point base, Point tip, uint32_t seed) {
    const Rgba ink = Hex(0x6E8A4E, 0.55f);
    const Point mid{(base.x + tip.x) / 2 + 6, (base.y + tip.y) / 2};
    c.Fill(Curve({base, mid, tip}, 1.1f, 0.5f), ink);
    for (int i = 1; i <= 4; ++i) {
        const float t = i / 5.0f;
        const Point at{base.x + (tip.x - base.x) * t + 6 * std::sin(t * kPi),
                       base.y + (tip.y - base.y) * t};
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        DrawLeaf(c, at, {at.x + side * 11, at.y - 8}, 5, Hex(0x8DB061, 0.6f), seed + i);
    }
}

// The open journal: a leather cover in the option's colour, two cream pages
// with faint rules, the stack of pages at the edges, a shaded gutter and a
// sprig in the outer corners.
void Journal(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba leather = a.Colour("colour", Hex(0x3F6B3A));
    const Shape cover = RoundBox(2, 2, w - 4, h - 8, 18);
    c.Shadow(cover, 0, 4, 6, 0.45f);
    c.Fill(Grow(cover, 1), Lighten(leather, -0.55f));
    c.Fill(cover, [&](float x, float y, float d) {
        const float grain = Fbm(x / 9, y / 9, a.seed, 3);
        const Rgba base = Mix(Lighten(leather, 0.12f), Lighten(leather, -0.2f), grain);
        return Shaded(cover, base, 10, 0.12f)(x, y, d);
    });
    Stitches(c, 9, 9, w - 18, h - 22, Lighten(leather, 0.45f));
    const float cx = w / 2, top = 16, bottom = h - 26;
    // The stack of pages peeks out under each page.
    for (int layer = 3; layer >= 1; --layer) {
        const float drop = layer * 2.0f;
        const Rgba edge = Lighten(Hex(0xE2CFA0), -0.08f * layer);
        c.Fill(RoundBox(18 - layer, top + drop, cx - 18, bottom - top, 8), edge);
        c.Fill(RoundBox(cx, top + drop, cx - 18 + layer, bottom - top, 8), edge);
    }
    const Shape left = RoundBox(18, top, cx - 18, bottom - top, 8);
    const Shape right = RoundBox(cx, top, cx - 18, bottom - top, 8);
    const Shape pages = Union(left, right);
    c.Fill(Grow(pages, 0.8f), Hex(0xB89C68));
    c.Fill(pages, [&](float x, float y, float) {
        const Rgba paper = Paper(x, y, a.seed + 5);
        const float gutter = std::max(0.0f, 1 - std::fabs(x - cx) / 46);
        const float rim = std::max(0.0f, 1 - std::min(x - 18, w - 18 - x) / 18);
        return Lighten(paper, -0.32f * gutter * gutter - 0.08f * rim);
    });
    // Faint rules, as in a notebook, stopping short of the gutter.
    for (float y = top + 34; y < bottom - 14; y += 26) {
        c.Fill(Capsule({38, y}, {cx - 22, y}, 0.45f, 0.45f), Hex(0x8FA7B8, 0.28f));
        c.Fill(Capsule({cx + 22, y}, {w - 38, y}, 0.45f, 0.45f), Hex(0x8FA7B8, 0.28f));
    }
    c.Fill(Capsule({cx, top + 2}, {cx, bottom - 2}, 0.9f, 0.9f), Hex(0x8A6E44, 0.7f));
    InkSprig(c, {34, bottom - 10}, {60, bottom - 70}, a.seed + 11);
    InkSprig(c, {w - 34, bottom - 10}, {w - 62, bottom - 72}, a.seed + 23);
}

// A cloth bookmark tab: round at the outer (left) end, square where it
// tucks under the page; the glow twin is golden and shines.
void BookmarkTab(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const bool glow = IsGlowTwin(a);
    const Rgba cloth = glow ? Hex(0xF2B233) : a.Colour("colour", Hex(0xB5462F));
    const Shape tab =
        Union(RoundBox(4, 5, w - 4, h - 12, (h - 12) / 2), RoundBox(w / 2, 5, w / 2, h - 12, 0));
    if (glow) {
        c.Fill(Grow(tab, 4), [&](float, float, float d) {
            return WithAlpha(Hex(0xFFF3A0), 0.55f * std::clamp(-d / 4, 0.0f, 1.0f));
        });
    }
    c.Shadow(tab, 1, 3, 3, 0.4f);
    c.Fill(Grow(tab, 1), Lighten(cloth, -0.5f));
    c.Fill(tab, [&](float x, float y, float d) {
        const float weave = 0.5f + 0.25f * std::sin(x * 1.7f) * std::sin(y * 1.7f);
        const Rgba base = Lighten(cloth, 0.08f * weave - 0.04f);
        return Shaded(tab, base, 6, glow ? 0.4f : 0.25f)(x, y, d);
    });
    const Rgba thread = Lighten(cloth, glow ? 0.6f : 0.45f);
    for (float x = 14; x < w - 4; x += 8) {
        c.Fill(Capsule({x, 9}, {x + 4, 9}, 0.7f, 0.7f), thread);
        c.Fill(Capsule({x, h - 11}, {x + 4, h - 11}, 0.7f, 0.7f), thread);
    }
}

// A bookmark icon: the shop's own picture of the page's decoration or
// device on a round paper badge; the glow twin has a golden ring and halo.
void BookmarkIcon(Canvas& c, const RecipeArgs& a, const Recipe& picture) {
    const float w = c.Width(), h = c.Height();
    const float r = std::min(w, h) / 2 - 2;
    const bool glow = IsGlowTwin(a);
    if (glow) {
        DrawSoftGlow(c, w / 2, h / 2, r + 2, Hex(0xFFF0A0, 0.9f));
    }
    const Shape badge = Circle(w / 2, h / 2, r - 1);
    c.Fill(Grow(badge, 1.5f), glow ? Hex(0xE09A1E) : Hex(0x7A5A32));
    c.Fill(badge, RadialGradient(w * 0.4f, h * 0.35f, r * 1.3f, Hex(0xFFFBEA), Hex(0xE8D6A8)));
    const int inner = static_cast<int>(r * 1.55f);
    Canvas art(inner, inner);
    RecipeArgs args = a;
    args.name = a.name.substr(
        0, a.name.rfind("_glow") == std::string::npos ? a.name.size() : a.name.rfind("_glow"));
    picture(art, args);
    c.Draw(art, static_cast<int>(w / 2 - inner / 2.0f), static_cast<int>(h / 2 - inner / 2.0f));
}

// A paper label of the item list with a sunken well for the item's picture
// at (12, 12) and room for the title to its right.
void ListEntry(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape label = RoundBox(2, 2, w - 4, h - 5, 9);
    c.Shadow(label, 1, 2, 3, 0.3f);
    c.Fill(Grow(label, 1), Hex(0xB39562));
    c.Fill(label, [&](float x, float y, float d) {
        return Lighten(Paper(x * 1.3f, y * 1.3f, a.seed), std::max(-0.12f, d / 30));
    });
    const float well = h - 16;
    const Shape hollow = RoundBox(12, 12, well + 2, well - 2, 8);
    c.Fill(Grow(hollow, 1), Hex(0xC7AE7C));
    c.Fill(hollow, [&](float, float y, float d) {
        const Rgba floor = Mix(Hex(0xF0E2BC), Hex(0xE2CC98), (y - 12) / well);
        return Lighten(floor, std::max(-0.15f, -0.15f + (-d) / 40));
    });
    // A pencil line under the title.
    c.Fill(Capsule({well + 30, h * 0.72f}, {w - 18, h * 0.72f}, 0.5f, 0.5f), Hex(0x8A6E44, 0.35f));
    // A pressed sprig in the corner.
    c.Fill(Capsule({w - 30, 20}, {w - 12, 9}, 0.7f, 0.5f), Hex(0x6E8A4E, 0.8f));
    DrawLeaf(c, {w - 24, 16}, {w - 30, 6}, 6, Hex(0x7FA653), a.seed + 3);
    DrawLeaf(c, {w - 18, 13}, {w - 8, 15}, 6, Hex(0x8DB061), a.seed + 4);
}

// The highlight behind the selected item's picture; its pixels are also
// where the sparkles of new items rise.
void ListGlow(Canvas& c, const RecipeArgs&) {
    const float w = c.Width(), h = c.Height();
    const Shape box = RoundBox(1, 1, w - 2, h - 2, 9);
    c.Fill(box, [&](float x, float y, float d) {
        const float inside = std::clamp(-d / 5, 0.0f, 1.0f);
        const float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
        const float centre = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy) * 0.8f);
        return WithAlpha(Mix(Hex(0xFFD45A), Hex(0xFFF7C8), centre), 0.35f + 0.45f * inside);
    });
}

// A painted frame around the preview; the middle stays open so the page, or
// the game shop's lawn drawn before it, shows through.
void PreviewFrame(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height(), border = 16;
    const Shape outer = RoundBox(2, 2, w - 4, h - 6, 10);
    const Shape inner = RoundBox(border, border, w - 2 * border, h - 2 * border - 2, 5);
    const Shape frame = Subtract(outer, inner);
    c.Shadow(frame, 0, 3, 4, 0.4f);
    c.Fill(Grow(frame, 1), Hex(0x2F4A22));
    c.Fill(frame, [&](float x, float y, float d) {
        const float grain = Fbm(x / 50, y / 4, a.seed, 3);
        const Rgba paint = Mix(Hex(0x5E8C45), Hex(0x44703A), grain);
        return Shaded(frame, paint, border * 0.45f, 0.2f)(x, y, d);
    });
    // The open middle casts a soft shade onto what lies behind it.
    c.Fill(Grow(inner, 0.5f), [&](float, float, float d) {
        return WithAlpha(Hex(0x1E2A12), 0.35f * std::clamp(1 + d / 6, 0.0f, 1.0f));
    });
    for (const Point corner :
         {Point{9, 9}, Point{w - 9, 9}, Point{9, h - 11}, Point{w - 9, h - 11}}) {
        c.Fill(Circle(corner.x, corner.y, 3.2f),
               Shaded(Circle(corner.x, corner.y, 3.2f), Hex(0xD8B25A), 2, 0.5f));
    }
}

// The lawn behind a device in the game shop's preview: sky, a far hedge and
// grass with blades in front.
void ShopLawn(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape all = RoundBox(0, 0, w, h, 4);
    c.Fill(all, VerticalGradient(0, h * 0.6f, Hex(0x8CCBF0), Hex(0xE4F4FB)));
    DrawPuffyCloud(c, w * 0.28f, h * 0.18f, w * 0.3f, a.seed, 0.85f);
    const auto hill = [&](float x, float y) {
        return (h * 0.58f + 8 * std::sin(x / w * 2 * kPi + 0.6f)) - y;
    };
    c.Fill(hill, [&](float x, float y, float) {
        return Mix(Hex(0x7CBF4E), Hex(0x4E8F34),
                   std::clamp((y - h * 0.55f) / (h * 0.45f), 0.f, 1.f) +
                       0.15f * Fbm(x / 12, y / 12, a.seed + 1));
    });
    Dice dice(a.seed + 7);
    for (int i = 0; i < 70; ++i) {
        const float x = dice.Range(0, w), base = h + 2, len = dice.Range(8, 20);
        const float lean = dice.Range(-5, 5);
        c.Fill(Curve({{x, base}, {x + lean * 0.4f, base - len * 0.6f}, {x + lean, base - len}},
                     1.3f, 0.3f),
               Mix(Hex(0x3E7F2A), Hex(0x8BCB5A), dice.Next()));
    }
}

// The corner ribbon of a new item: a red triangle with a white star in the
// top-left corner, or the top-right one for "right" in the name.
void NewBadge(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const bool right = a.NameHas("right");
    const float x0 = right ? w : 0, x1 = right ? 0 : w;
    const Shape corner = Polygon({{x0, 0}, {x1 * 0.95f + x0 * 0.05f, 0}, {x0, h * 0.95f}});
    c.Shadow(corner, 0, 1, 2, 0.35f);
    c.Fill(corner, Shaded(corner, Hex(0xD8352A), 3, 0.35f));
    const float sx = right ? w * 0.7f : w * 0.3f;
    c.Fill(Star(sx, h * 0.3f, w * 0.2f, w * 0.09f, 5), Hex(0xFFF6D8));
}

// The mark of a device owned at that level or above: a green badge with a
// white tick.
void OwnedMark(Canvas& c, const RecipeArgs&) {
    const float w = c.Width(), h = c.Height();
    const Shape badge = Circle(w / 2, h / 2, std::min(w, h) / 2 - 1.5f);
    c.Shadow(badge, 0, 1, 2, 0.4f);
    c.Fill(Grow(badge, 1), Hex(0x1F5A1A));
    c.Fill(badge, Shaded(badge, Hex(0x4FAE3A), 4, 0.45f));
    c.Fill(
        Curve({{w * 0.28f, h * 0.52f}, {w * 0.42f, h * 0.68f}, {w * 0.74f, h * 0.32f}}, 1.6f, 1.6f),
        Hex(0xFFFFFF));
}

// A sealed letter: an envelope with its flap closed by a red wax seal with a
// leaf pressed in, a stamp and two lines of address.
void SealedLetter(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float left = 8, top = 10, right = w - 8, bottom = h - 14;
    const Shape body = RoundBox(left, top, right - left, bottom - top, 8);
    c.Shadow(body, 2, 5, 6, 0.45f);
    c.Fill(Grow(body, 1), Hex(0x9C8050));
    c.Fill(body, [&](float x, float y, float d) {
        return Lighten(Paper(x * 0.8f, y * 0.8f, a.seed), std::max(-0.1f, d / 40));
    });
    const float cx = w / 2, fold = top + (bottom - top) * 0.55f;
    // The lower flaps meet in the middle; the top flap lies over them.
    const Rgba crease = Hex(0xA88C5A, 0.8f);
    c.Fill(Capsule({left + 4, bottom - 4}, {cx, fold - 6}, 0.9f, 0.9f), crease);
    c.Fill(Capsule({right - 4, bottom - 4}, {cx, fold - 6}, 0.9f, 0.9f), crease);
    const Shape flap = Polygon({{left + 2, top + 2}, {right - 2, top + 2}, {cx, fold}});
    c.Shadow(flap, 0, 3, 4, 0.3f);
    c.Fill(flap, [&](float x, float y, float) {
        return Lighten(Paper(x * 0.8f + 40, y * 0.8f, a.seed + 2), -0.04f);
    });
    c.Fill(Capsule({left + 3, top + 3}, {cx, fold}, 0.8f, 0.8f), Hex(0x9C8050, 0.7f));
    c.Fill(Capsule({right - 3, top + 3}, {cx, fold}, 0.8f, 0.8f), Hex(0x9C8050, 0.7f));
    // The stamp in the top right corner: a little tree on a perforated card.
    const float sw = w * 0.13f, sh = sw * 1.2f, sx = right - sw - 14, sy = top + 12;
    Shape stamp = RoundBox(sx, sy, sw, sh, 1);
    for (float t = sx + 3; t < sx + sw; t += 6) {
        stamp = Subtract(stamp, Circle(t, sy, 1.6f));
        stamp = Subtract(stamp, Circle(t, sy + sh, 1.6f));
    }
    c.Fill(stamp, Hex(0xFFFDF4));
    c.Fill(RoundBox(sx + 4, sy + 4, sw - 8, sh - 8, 1), Hex(0xBFE3F2));
    c.Fill(RoundBox(sx + sw / 2 - 1.5f, sy + sh * 0.5f, 3, sh * 0.35f, 1), Hex(0x7A4B22));
    c.Fill(Circle(sx + sw / 2, sy + sh * 0.42f, sw * 0.24f), Hex(0x4E9A36));
    c.Fill(Circle(sx + sw / 2 + 3, sy + sh * 0.38f, 2.2f), Hex(0xE8334A));
    // The wax seal over the tip of the flap.
    const float r = std::min(w, h) * 0.11f;
    Shape wax = Circle(cx, fold, r);
    for (int i = 0; i < 9; ++i) {
        const float t = i * 2 * kPi / 9 + 0.3f;
        wax = Union(
            wax, Circle(cx + std::cos(t) * r * 0.88f, fold + std::sin(t) * r * 0.88f, r * 0.36f));
    }
    c.Shadow(wax, 1, 2, 3, 0.45f);
    c.Fill(wax, Shaded(wax, Hex(0xB3221E), r * 0.5f, 0.45f));
    const Shape pressed = Circle(cx, fold, r * 0.68f);
    c.Fill(pressed, Shaded(pressed, Hex(0x9A1C18), r * 0.3f, 0.1f));
    DrawLeaf(c, {cx - r * 0.35f, fold + r * 0.35f}, {cx + r * 0.4f, fold - r * 0.4f}, r * 0.35f,
             Hex(0xD9574A), a.seed + 4);
}

}  // namespace

void AddShopRecipes(RecipeBook& book) {
    book["journal"] = Journal;
    book["bookmarktab"] = BookmarkTab;
    book["listentry"] = ListEntry;
    book["listglow"] = ListGlow;
    book["previewframe"] = PreviewFrame;
    book["shoplawn"] = ShopLawn;
    book["newbadge"] = NewBadge;
    book["ownedmark"] = OwnedMark;
    book["letter"] = SealedLetter;
    // Bookmark icons draw the garden item or device recipes already in the
    // book, so they must be added before this.
    const Recipe item = book.at("gardenitem");
    const Recipe device = book.at("device");
    book["bookmarkicon"] = [item, device](Canvas& c, const RecipeArgs& a) {
        BookmarkIcon(c, a, a.Text("art", "item") == "device" ? device : item);
    };
}

}  // namespace SampleData
