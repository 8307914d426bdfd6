/*
 * Draws the how-to window's pages, each a landscape washed with parchment, with a title band at
 * the top, a caption band at the foot and a sketch of the action between them. Each sketch
 * function stamps recipe pictures and arrows onto a wide sheet. Page crops that sheet to its
 * covered pixels with CoveredBox, then shrinks it with Shrunk to fit the room left between the two
 * bands. Caption wraps text with Lines and returns its band height, so the words are measured
 * before the sketch is scaled and placed. DrawHowToPages loads both fonts first and draws nothing
 * if either fails.
 */
#include "HowToPages.h"

#include <algorithm>
#include <cmath>

#include "Shapes.h"
#include "TextRaster.h"

namespace SampleData {

namespace {

// The drawings are made on a wide sketch sheet, then cut to what they cover
// and shrunk into the space between the page's title and its words.
constexpr int kSketchWidth = 440;
constexpr int kSketchHeight = 236;
// Padding on each side of a caption band, and the gap the shrunk sketch keeps from the page's
// sides.
constexpr int kSideMargin = 10;
// Extra pixels added below each caption line beyond the face's ascent plus descent.
constexpr float kLineGap = 2;

// Draws a recipe's picture of the size centred at (cx, cy).
void Stamp(Canvas& page, const RecipeBook& recipes, const std::string& recipe,
           const std::string& name, int width, int height, float cx, float cy,
           std::map<std::string, std::string> options = {}) {
    Canvas picture(width, height);
    RecipeArgs args;
    args.name = name;
    args.options = std::move(options);
    // The seed comes from the name, so a stamp with the same name gives the same picture on every
    // run.
    args.seed = HashName(name);
    recipes.at(recipe)(picture, args);
    // Halving as a float centres odd sizes too: width 42 at cx 70 puts the left edge at 49.
    page.Draw(picture, static_cast<int>(cx - width / 2.0f), static_cast<int>(cy - height / 2.0f));
}

// A curved arrow from a to b.
void Arrow(Canvas& page, Point a, Point b) {
    // The control point sits 30 above the higher end, so the curve bows upward; a=(190,125),
    // b=(300,145) gives mid (245,95).
    const Point mid{(a.x + b.x) / 2, std::min(a.y, b.y) - 30};
    const Rgba ink = Hex(0xB0451E);
    page.Fill(Curve({a, mid, b}, 3, 3), ink);
    // The head points along the line from the control point to the tip, as on the curve's end; the
    // two barbs sit 14 px back at 0.5 rad either side of it.
    const float angle = std::atan2(b.y - mid.y, b.x - mid.x);
    const Point left{b.x - 14 * std::cos(angle - 0.5f), b.y - 14 * std::sin(angle - 0.5f)};
    const Point right{b.x - 14 * std::cos(angle + 0.5f), b.y - 14 * std::sin(angle + 0.5f)};
    page.Fill(Polygon({b, left, right}), ink);
}

// Coordinates are on the 440 x 236 sketch sheet; the drawing need not fill it, since Page crops it
// to what it covers.
void HarvestSketch(Canvas& sketch, const RecipeBook& recipes) {
    Stamp(sketch, recipes, "treetrunk", "howto_trunk", 60, 150, 120, 165);
    for (int i = 0; i < 5; ++i) {
        Stamp(sketch, recipes, "treeleaf", "howto_leaf_" + std::to_string(i), 42, 28,
              70.0f + 25 * i, 85.0f + 18 * (i % 2));
    }
    Stamp(sketch, recipes, "fruit", "apple_ripe", 40, 40, 100, 125, {{"kind", "apple"}});
    Stamp(sketch, recipes, "fruit", "apple_ripe_2", 40, 40, 150, 115, {{"kind", "apple"}});
    Stamp(sketch, recipes, "cursor", "howto_hand", 40, 40, 168, 135, {{"kind", "hand"}});
    Arrow(sketch, {190, 125}, {300, 145});
    Stamp(sketch, recipes, "words", "howto_money", 120, 60, 340, 140, {{"text", "+$"}});
}

void PlantingSketch(Canvas& sketch, const RecipeBook& recipes) {
    Stamp(sketch, recipes, "treebranch", "apple_branch_3_1", 220, 40, 250, 125);
    Stamp(sketch, recipes, "bud", "apple_lfovary_1", 26, 36, 300, 103);
    Stamp(sketch, recipes, "bud", "apple_lfovary_2", 26, 36, 200, 105);
    Stamp(sketch, recipes, "treeleaf", "howto_flying_leaf", 60, 40, 90, 65);
    Stamp(sketch, recipes, "cursor", "howto_leaf_hand", 40, 40, 110, 85, {{"kind", "hand"}});
    Arrow(sketch, {120, 60}, {290, 85});
}

void PestsSketch(Canvas& sketch, const RecipeBook& recipes) {
    Stamp(sketch, recipes, "treeleaf", "howto_eaten_leaf", 120, 80, 150, 125);
    Stamp(sketch, recipes, "crawler", "larva_howto", 96, 48, 170, 125, {{"colour", "8ccb3a"}});
    Stamp(sketch, recipes, "cursor", "howto_pest_hand", 40, 40, 200, 145, {{"kind", "hand"}});
    Stamp(sketch, recipes, "crawler", "worm_howto", 96, 48, 330, 150, {{"kind", "worm"}});
    Stamp(sketch, recipes, "sparkle", "howto_sparkle", 40, 40, 230, 115);
}

void DevicesSketch(Canvas& sketch, const RecipeBook& recipes) {
    Stamp(sketch, recipes, "device", "howto_watering", 110, 110, 120, 110, {{"kind", "watering"}});
    Stamp(sketch, recipes, "device", "howto_lamp", 110, 110, 320, 110, {{"kind", "lamp"}});
    Stamp(sketch, recipes, "words", "howto_wet", 120, 40, 120, 168, {{"text", "Wetter"}});
    Stamp(sketch, recipes, "words", "howto_warm", 120, 40, 320, 168, {{"text", "Warmer"}});
}

// One page: its title, its caption and the function that draws its sketch onto the sheet.
struct PageText {
    const char* title;
    const char* words;
    void (*sketch)(Canvas&, const RecipeBook&);
};

// The order here gives the page numbers, starting at 1, which also name and seed each page's
// landscape.
const PageText kPages[] = {
    {"Harvest the fruit", "Click a fruit when it is ripe: it pays money", HarvestSketch},
    {"Plant the leaves",
     "Click a falling leaf, then a bud: it grows there. A double click sends it to a bud",
     PlantingSketch},
    {"Chase the pests", "Click pests before they eat leaves and fruit", PestsSketch},
    {"Mind the climate", "Switch on devices when trees are dry or cold", DevicesSketch},
};

// The smallest box holding every pixel that is not fully clear.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 one past the last
};

Box CoveredBox(const Canvas& c) {
    // Starts inverted (x0 at the width, x1 at 0), so the first covered pixel sets all four sides;
    // the 0.02 alpha cut ignores faint fringes.
    Box box{c.Width(), c.Height(), 0, 0};
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            if (c.Get(x, y).a > 0.02f) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
        }
    }
    // An empty sheet yields the whole canvas, so the crop never has zero width or height to divide
    // by.
    return box.x1 > box.x0 ? box : Box{0, 0, c.Width(), c.Height()};
}

// The part of the source in the box, shrunk by scale (at most 1) with every
// source pixel averaged into the pixel it falls on.
Canvas Shrunk(const Canvas& source, const Box& box, float scale) {
    // Rounded up so no source column is lost: 301 wide at scale 0.5 gives 151, not 150.
    const int width = std::max(1, static_cast<int>(std::ceil((box.x1 - box.x0) * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil((box.y1 - box.y0) * scale)));
    struct Sum {
        float r = 0, g = 0, b = 0, a = 0, n = 0;
    };
    std::vector<Sum> sums(static_cast<size_t>(width) * height);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            // Each source pixel falls into the floor of its scaled offset, clamped to the last
            // cell; at scale 1 each pixel maps onto itself.
            const int tx = std::min(width - 1, static_cast<int>((x - box.x0) * scale));
            const int ty = std::min(height - 1, static_cast<int>((y - box.y0) * scale));
            Sum& sum = sums[static_cast<size_t>(ty) * width + tx];
            const Rgba p = source.Get(x, y);
            // Colours are weighted by alpha so clear pixels do not darken the average; they are
            // divided back by the alpha sum below.
            sum.r += p.r * p.a;
            sum.g += p.g * p.a;
            sum.b += p.b * p.a;
            sum.a += p.a;
            sum.n += 1;
        }
    }
    Canvas result(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Sum& sum = sums[static_cast<size_t>(y) * width + x];
            // Cells with no coverage stay clear, which also keeps the division by sum.a away from
            // zero.
            if (sum.a > 0) {
                // Alpha is averaged over every pixel in the cell, clear ones included: one opaque
                // red and one clear pixel give red at alpha 0.5.
                result.Blend(x, y, Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / sum.n},
                             1);
            }
        }
    }
    return result;
}

// The words broken into lines no wider than the width.
std::vector<std::string> Lines(const FaceRenderer& face, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        // Words are split on single spaces; the last word runs to the end of the text.
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word only starts a new line when the line already holds something, so a word wider
        // than the width still gets a line of its own.
        if (!line.empty() && face.Measure(longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// Centred lines of text on a soft parchment band from y down; returns the
// height the band takes.
int Caption(Canvas& page, const FaceRenderer& face, const std::string& text, float y) {
    // Four margins come off: two for the band's padding and two to keep the band clear of the
    // page's edges.
    const std::vector<std::string> lines = Lines(face, text, kHowToPageWidth - 4 * kSideMargin);
    const float lineHeight = static_cast<float>(face.Ascent() + face.Descent()) + kLineGap;
    float widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, static_cast<float>(face.Measure(line)));
    }
    // Eight extra pixels give the 4 px padding above the first line, matching the baseline offset
    // below, and 4 px under the last.
    const float bandHeight = lineHeight * static_cast<float>(lines.size()) + 8;
    // The band is only as wide as the widest line plus padding, centred on the page.
    page.Fill(RoundBox((kHowToPageWidth - widest) / 2 - kSideMargin, y, widest + 2 * kSideMargin,
                       bandHeight, 9),
              Hex(0xFFF4D6, 0.9f));
    float baseline = y + 4 + static_cast<float>(face.Ascent());
    for (const std::string& line : lines) {
        const float x = (kHowToPageWidth - static_cast<float>(face.Measure(line))) / 2;
        face.Draw(
            page, line, x, baseline, [](float, float, float) { return Hex(0x702400); },
            Hex(0xFFFFFF), 0);
        baseline += lineHeight;
    }
    return static_cast<int>(std::ceil(bandHeight));
}

Canvas Page(const RecipeBook& recipes, int number, const PageText& text, const FaceRenderer& title,
            const FaceRenderer& body) {
    Canvas page(kHowToPageWidth, kHowToPageHeight);
    RecipeArgs args;
    args.name = "howto_page_" + std::to_string(number);
    args.seed = HashName(args.name);
    args.options["clouds"] = "2";
    args.options["horizon"] = "0.55";
    args.options["trees"] = "0";
    recipes.at("landscape")(page, args);
    // A light parchment wash keeps the drawings and the words readable.
    page.Fill([](float, float) { return -1e3f; }, Hex(0xFFF8E6, 0.45f));

    // The title band starts 6 px down and the sketch room begins 4 px below it.
    const int top = 6 + Caption(page, title, text.title, 6) + 4;
    // The words sit at the foot of the page; measure them first.
    Canvas words(kHowToPageWidth, kHowToPageHeight);
    const int wordsHeight = Caption(words, body, text.words, 0);
    // The caption band ends 6 px above the page's foot.
    const int wordsTop = kHowToPageHeight - 6 - wordsHeight;

    Canvas sketch(kSketchWidth, kSketchHeight);
    text.sketch(sketch, recipes);
    const Box box = CoveredBox(sketch);
    const float roomWidth = kHowToPageWidth - 2.0f * kSideMargin;
    const float roomHeight = static_cast<float>(wordsTop - 4 - top);
    // The scale never exceeds 1, so sketches are only shrunk: a crop 330 wide in the 228 px room
    // gives about 0.69, unless the height limit is tighter.
    const float scale = std::min({1.0f, roomWidth / static_cast<float>(box.x1 - box.x0),
                                  roomHeight / static_cast<float>(box.y1 - box.y0)});
    const Canvas drawing = Shrunk(sketch, box, scale);
    page.Draw(drawing, (kHowToPageWidth - drawing.Width()) / 2,
              top + (static_cast<int>(roomHeight) - drawing.Height()) / 2);
    page.Draw(words, 0, wordsTop);
    return page;
}

}  // namespace

std::vector<Canvas> DrawHowToPages(const RecipeBook& recipes, std::string& error) {
    const FaceRenderer title(DejaVuPath("DejaVuSans-Bold.ttf"), 19);
    const FaceRenderer body(DejaVuPath("DejaVuSans.ttf"), 15);
    if (!title.Ok() || !body.Ok()) {
        // When both fonts fail, the title's error is the one reported.
        error = title.Ok() ? body.Error() : title.Error();
        return {};
    }
    std::vector<Canvas> pages;
    int number = 1;
    for (const PageText& text : kPages) {
        pages.push_back(Page(recipes, number++, text, title, body));
    }
    return pages;
}

}  // namespace SampleData
