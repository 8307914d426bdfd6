#include "LogoCards.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

#include "Shapes.h"
#include "TextRaster.h"

namespace SampleData {

namespace {

constexpr int kCardWidth = 800, kCardHeight = 600;

// Draws text centred on x with its baseline at y, spacing the letters apart.
// The letters are set on a canvas just big enough for them, since the outline
// is grown over the whole canvas the text is drawn on; the paint still sees
// the card's coordinates.
void DrawCentredText(Canvas& c, const FaceRenderer& face, const std::string& text, float x, float y,
                     float spacing, const Paint& fill, const Rgba& outline, float outlineWidth,
                     float shadow) {
    float width = static_cast<float>(face.Measure(text));
    if (spacing != 0) {
        width = spacing * static_cast<float>(text.size() - 1);
        for (const char letter : text) {
            width += static_cast<float>(face.Measure(std::string(1, letter)));
        }
    }
    const int margin = static_cast<int>(outlineWidth + shadow) + 8;
    const int left = static_cast<int>(x - width / 2) - margin;
    const int top = static_cast<int>(y) - face.Ascent() - margin;
    Canvas words(static_cast<int>(width) + 2 * margin, face.Ascent() + face.Descent() + 2 * margin);
    const Paint moved = [=](float px, float py, float d) {
        return fill(px + static_cast<float>(left), py + static_cast<float>(top), d);
    };
    const float baseline = y - static_cast<float>(top);
    if (spacing == 0) {
        // One call keeps the face's kerning and grows the outline only once.
        face.Draw(words, text, static_cast<float>(margin), baseline, moved, outline, outlineWidth,
                  shadow);
    } else {
        float pen = static_cast<float>(margin);
        for (const char letter : text) {
            const std::string one(1, letter);
            face.Draw(words, one, pen, baseline, moved, outline, outlineWidth, shadow);
            pen += static_cast<float>(face.Measure(one)) + spacing;
        }
    }
    c.Draw(words, left, top);
}

// A leaf with its midrib, lit from the upper left.
void DrawCardLeaf(Canvas& c, Point base, float angle, float length, const Rgba& colour) {
    const Point tip{base.x + std::cos(angle) * length, base.y + std::sin(angle) * length};
    const Shape blade = LeafBlade(base, tip, length * 0.45f);
    c.Shadow(blade, 2, 3, 3, 0.25f);
    c.Fill(blade, Shaded(blade, colour, length * 0.18f, 0.25f));
    c.Fill(Capsule(base, tip, length * 0.025f, 0.4f), WithAlpha(Lighten(colour, 0.35f), 0.8f));
}

// The studio card: an amber orb with a sprouting seedling in a ring, the
// studio's name in spaced capitals and "studio" beneath.
Canvas StudioCard() {
    Canvas c(kCardWidth, kCardHeight);
    c.Fill([](float, float) { return -1e3f; },
           RadialGradient(400, 280, 520, Hex(0xFFFDF8), Hex(0xEADCC6)));
    const float cx = 400, cy = 225;
    const Shape ring = Subtract(Circle(cx, cy, 122), Circle(cx, cy, 111));
    c.Shadow(ring, 0, 4, 8, 0.25f);
    c.Fill(ring, Shaded(ring, Hex(0x7A4A24), 5, 0.3f));
    const Shape orb = Circle(cx, cy, 100);
    c.Shadow(orb, 0, 5, 10, 0.3f);
    c.Fill(orb, [&](float x, float y, float d) {
        const float t = std::clamp((y - (cy - 100)) / 200, 0.0f, 1.0f);
        const Rgba base = Mix(Hex(0xF6C453), Hex(0x9A5A26), t * t * 0.9f + t * 0.1f);
        return Shaded(orb, base, 60, 0.45f)(x, y, d);
    });
    // A hill across the orb's foot and a seedling growing from it.
    const Shape hill = Intersect(Circle(cx, cy + 260, 200), Grow(orb, -6));
    c.Fill(hill, VerticalGradient(cy + 55, cy + 100, Hex(0x6E9E3A), Hex(0x3F6B24)));
    const Shape stem = Curve({{cx, cy + 62}, {cx - 6, cy + 20}, {cx + 4, cy - 22}}, 4.5f, 3.0f);
    c.Fill(stem, Hex(0xFFF3D6));
    DrawCardLeaf(c, {cx + 3, cy - 18}, -0.55f, 62, Hex(0xA8D860));
    DrawCardLeaf(c, {cx + 1, cy - 8}, kPi + 0.45f, 50, Hex(0x8CC84B));
    // A little sparkle on the orb's shoulder.
    c.Fill(Star(cx + 58, cy - 58, 13, 3.5f, 4, 0.125f), Hex(0xFFFBEA, 0.95f));

    const FaceRenderer title(DejaVuPath("DejaVuSans-Bold.ttf"), 84);
    DrawCentredText(c, title, "OMBERLU", cx, 445, 10,
                    VerticalGradient(375, 445, Hex(0xA8652C), Hex(0x5A3418)), Hex(0xFFF6E4), 2,
                    2.5f);
    const FaceRenderer subtitle(DejaVuPath("DejaVuSerif-Italic.ttf"), 34);
    DrawCentredText(
        c, subtitle, "studio", cx, 500, 4, [](float, float, float) { return Hex(0x9A7B5C); },
        Hex(0x9A7B5C), 0, 0);
    for (const float side : {-1.0f, 1.0f}) {
        c.Fill(Capsule({cx + side * 80, 489}, {cx + side * 190, 489}, 1.2f, 0.4f), Hex(0xB89A78));
    }
    return c;
}

// Draws a picture of the recipe book at (x, y).
void DrawFromBook(Canvas& c, const RecipeBook& book, const std::string& recipe,
                  const std::string& name, const std::map<std::string, std::string>& options,
                  int size, float x, float y) {
    Canvas picture(size, size);
    RecipeArgs args;
    args.name = name;
    args.options = options;
    args.seed = HashName(name);
    book.at(recipe)(picture, args);
    c.Draw(picture, static_cast<int>(x - size / 2.0f), static_cast<int>(y - size / 2.0f));
}

// The title card: a summer sky over green hills, the game's name in big warm
// letters and a garland of leaves with the garden's five fruits hanging from it.
Canvas TitleCard(const RecipeBook& book) {
    Canvas c(kCardWidth, kCardHeight);
    c.Fill([](float, float) { return -1e3f; },
           VerticalGradient(0, 520, Hex(0x5DB8EE), Hex(0xFFF1CF)));
    DrawSoftGlow(c, 660, 110, 170, Hex(0xFFF8D0, 0.9f));
    c.Fill(Circle(660, 110, 46), RadialGradient(660, 110, 46, Hex(0xFFFBE0), Hex(0xFFE27A)));
    DrawPuffyCloud(c, 130, 90, 190, 11);
    DrawPuffyCloud(c, 470, 60, 140, 12, 0.85f);
    const Shape backHill = [](float x, float y) { return 440 + 26 * std::sin(x / 130 + 1) - y; };
    c.Fill(backHill, VerticalGradient(410, 520, Hex(0x9ED36A), Hex(0x6DB04A)));
    const Shape frontHill = [](float x, float y) { return 505 + 18 * std::sin(x / 90 + 3) - y; };
    c.Fill(frontHill, [](float x, float y, float) {
        const float n = Fbm(x / 30, y / 15, 77, 4);
        return Mix(Hex(0x4E9E34), Hex(0x7CC84E), n * 0.7f);
    });
    Dice dice(2024);
    for (int i = 0; i < 60; ++i) {
        const float x = dice.Range(10, 790), y = dice.Range(520, 592);
        const Rgba petals[] = {Hex(0xFFFFFF), Hex(0xFFB7CF), Hex(0xFFE066)};
        const Rgba petal = petals[dice.Int(0, 2)];
        for (int k = 0; k < 5; ++k) {
            const float angle = k * 2 * kPi / 5;
            c.Fill(Circle(x + std::cos(angle) * 3.6f, y + std::sin(angle) * 3.6f, 3), petal);
        }
        c.Fill(Circle(x, y, 2.2f), Hex(0xFFC93C));
    }

    // The garland: a vine sagging across the card, leaves along it and the
    // fruit hanging below.
    const auto vineY = [](float x) { return 372 + 40 * std::sin((x - 110) / 580 * kPi); };
    std::vector<Point> vine;
    for (float x = 100; x <= 700; x += 50) {
        vine.push_back({x, vineY(x)});
    }
    const Shape stem = Curve(vine, 4, 4);
    c.Shadow(stem, 2, 3, 3, 0.25f);
    c.Fill(stem, Shaded(stem, Hex(0x6B4423), 3, 0.2f));
    for (int i = 0; i < 22; ++i) {
        const float x = 110 + i * 27.0f + dice.Range(-6, 6);
        const float up = i % 2 == 0 ? -1.0f : 1.0f;
        const float angle = up * dice.Range(0.5f, 1.1f) + (dice.Next() < 0.5f ? 0 : kPi);
        DrawCardLeaf(c, {x, vineY(x)}, angle, dice.Range(34, 48),
                     Mix(Hex(0x3E9A3A), Hex(0x8FD05A), dice.Next()));
    }
    const char* const kinds[] = {"apple", "cherry", "pear", "orange", "grape"};
    for (int i = 0; i < 5; ++i) {
        const float x = 180 + i * 110.0f;
        c.Fill(Capsule({x, vineY(x) - 2}, {x + 2, vineY(x) + 16}, 2.2f, 1.8f), Hex(0x5B7A2A));
        c.Fill(Capsule({x, vineY(x) - 2}, {x + 2, vineY(x) + 16}, 2.2f, 1.8f), Hex(0x5B7A2A));
        DrawFromBook(c, book, "fruit", std::string("title_") + kinds[i], {{"kind", kinds[i]}}, 104,
                     x, vineY(x) + 46);
    }
    for (const float x : {95.0f, 705.0f}) {
        DrawFromBook(c, book, "flower", "title_flower", {{"colour", "ffb7cf"}}, 64, x,
                     vineY(x) - 6);
    }

    const FaceRenderer title(DejaVuPath("DejaVuSerif-Bold.ttf"), 128);
    DrawCentredText(c, title, "Fenwold", 400, 262, 0,
                    VerticalGradient(170, 262, Hex(0xFFF6A8), Hex(0xF2891E)), Hex(0x3B2410), 9, 6);
    const FaceRenderer subtitle(DejaVuPath("DejaVuSans-Bold.ttf"), 28);
    DrawCentredText(
        c, subtitle, "a fruit garden game", 400, 318, 2,
        [](float, float, float) { return Hex(0xFFFFFF); }, Hex(0x2F6E22), 3, 2);
    return c;
}

bool WriteCard(OutputFolder& output, const std::string& path, const Canvas& card,
               std::string& error) {
    const std::string png = EncodePng(card.ToArgb(), card.Width(), card.Height());
    if (png.empty() || !output.Write(path, png)) {
        error = "cannot write " + path + ": " + output.Error();
        return false;
    }
    return true;
}

}  // namespace

bool MakeLogoCards(OutputFolder& output, const RecipeBook& recipes, std::string& error) {
    // The two cards are independent, so they are drawn side by side.
    std::future<Canvas> title = std::async(std::launch::async, TitleCard, std::cref(recipes));
    const Canvas studio = StudioCard();
    return WriteCard(output, "data/logo/1.png", studio, error) &&
           WriteCard(output, "data/logo/2.png", title.get(), error);
}

}  // namespace SampleData
