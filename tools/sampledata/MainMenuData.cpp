#include "MainMenuData.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "Shapes.h"
#include "TextRaster.h"

namespace SampleData {

namespace {

// The how-to pages are drawn at this size and shown a little smaller.
constexpr int kPageWidth = 440;
constexpr int kPageHeight = 236;

// The wheel's slots run down the right side: the chosen button stands in the
// first, at (578, 101), beside the open window.
const int kSlots[6][2] = {{578, 101}, {605, 163}, {622, 225}, {628, 287}, {622, 349}, {605, 411}};
const char* const kWheelKeys[6] = {"IDS_PLAY",   "IDS_HOWTO",   "IDS_OPTIONS",
                                   "IDS_SCORES", "IDS_CREDITS", "IDS_QUIT"};

std::string MainMenuXml() {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
        << "  <spot x=\"398\" y=\"30\"/>\n  <buttons>\n";
    for (int i = 0; i < 6; ++i) {
        xml << "    <button x=\"" << kSlots[i][0] << "\" y=\"" << kSlots[i][1] << "\" text=\""
            << kWheelKeys[i] << "\"/>\n";
    }
    xml << "    <button x=\"200\" y=\"128\" text=\"IDS_PLAYER\"/>\n  </buttons>\n"
        // A butterfly crosses the garden and a leaf drifts down by the tree.
        << "  <animations>\n"
        << "    <animation>\n"
        << "      <pos>0,-60,330,160,170,250,320,330,320,470,270,190,640,860,240</pos>\n"
        << "      <z>0,0</z>\n      <size>0,1,1</size>\n      <rot>0,0</rot>\n"
        << "      <img>0,li_01_01,1,4</img>\n      <frames>0,0,1,2,3,2,1</frames>\n"
        << "      <delay>0,5</delay>\n"
        << "    </animation>\n"
        << "    <animation>\n"
        << "      <pos>0,250,150,130,290,260,260,240,380,390,300,500,520,260,640</pos>\n"
        << "      <z>0,0</z>\n      <size>0,1,1</size>\n      <rot>0,0,520,9.4</rot>\n"
        << "      <img>0,li_05_01,1,1</img>\n      <frames>0,0</frames>\n"
        << "      <delay>0,10</delay>\n"
        << "    </animation>\n"
        << "  </animations>\n</root>\n";
    return xml.str();
}

// The windows stand at (280, 280) and are 520 x 320 (the how-to window 520
// x 340 at (280, 260)); the green buttons are 180 x 52.
std::string ChangePlayerXml() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
           "  <button x=\"310\" y=\"24\" text=\"IDS_NEW\"/>\n"
           "  <button x=\"310\" y=\"84\" text=\"IDS_DELETE\"/>\n"
           "  <button x=\"310\" y=\"144\" text=\"IDS_OK\"/>\n"
           "  <button x=\"310\" y=\"204\" text=\"IDS_BACK\"/>\n"
           "  <list x=\"40\" y=\"36\" width=\"220\" height=\"220\"/>\n"
           "</root>\n";
}

std::string CreditsXml() {
    struct Line {
        int font;
        int offset;
        const char* text;
    };
    const std::vector<Line> lines = {
        {18, 0, "Fenwold"},
        {14, 34, "A garden to tend, one tree at a time"},
        {12, 50, "Game design"},
        {14, 20, "The Omberlu garden team"},
        {12, 40, "Programming"},
        {14, 20, "The Omberlu garden team"},
        {12, 40, "Pictures, sounds and music"},
        {14, 20, "Drawn and played by the game's own generator"},
        {12, 50, "Made with Lumo"},
        {12, 40, "Letters set in the DejaVu fonts"},
        {12, 20, "Built on SDL2, zlib, libpng, libjpeg-turbo, Tremor,"},
        {12, 20, "TinyXML, Boost, FreeType, OpenJPEG, mpg123 and libopenmpt"},
        {18, 60, "Thank you for playing!"},
        {14, 30, "May your orchard always bear fruit"},
    };
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
        << "  <view x=\"0\" y=\"10\" width=\"520\" height=\"250\"/>\n"
        << "  <button x=\"170\" y=\"264\" text=\"IDS_BACK\"/>\n  <credits>\n";
    for (const Line& line : lines) {
        xml << "    <line font=\"" << line.font << "\" offset=\"" << line.offset << "\" text=\""
            << line.text << "\"/>\n";
    }
    xml << "  </credits>\n</root>\n";
    return xml.str();
}

std::string HowToXml() {
    // Close sits like a tab on the frame's upper right, the page buttons
    // under it; the pages are shown a little smaller than drawn.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
           "  <view x=\"70\" y=\"46\" width=\"420\" height=\"225\"/>\n"
           "  <button x=\"338\" y=\"0\" text=\"IDS_BACK\"/>\n"
           "  <button x=\"290\" y=\"288\" text=\"IDS_NEXT\"/>\n"
           "  <button x=\"50\" y=\"288\" text=\"IDS_PREV\"/>\n"
           "</root>\n";
}

std::string ScoresXml() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
           "  <button x=\"170\" y=\"266\" text=\"IDS_BACK\"/>\n"
           "  <view x=\"20\" y=\"20\" width=\"480\" height=\"240\"/>\n"
           "</root>\n";
}

// Draws a recipe's picture of the size centred at (cx, cy).
void Stamp(Canvas& page, const RecipeBook& recipes, const std::string& recipe,
           const std::string& name, int width, int height, float cx, float cy,
           std::map<std::string, std::string> options = {}, int frame = 0, int frames = 1) {
    Canvas picture(width, height);
    RecipeArgs args;
    args.name = name;
    args.options = std::move(options);
    args.seed = HashName(name);
    args.frame = frame;
    args.frames = frames;
    recipes.at(recipe)(picture, args);
    page.Draw(picture, static_cast<int>(cx - width / 2.0f), static_cast<int>(cy - height / 2.0f));
}

// A curved arrow from a to b.
void Arrow(Canvas& page, Point a, Point b) {
    const Point mid{(a.x + b.x) / 2, std::min(a.y, b.y) - 30};
    const Rgba ink = Hex(0xB0451E);
    page.Fill(Curve({a, mid, b}, 3, 3), ink);
    const float angle = std::atan2(b.y - mid.y, b.x - mid.x);
    const Point left{b.x - 14 * std::cos(angle - 0.5f), b.y - 14 * std::sin(angle - 0.5f)};
    const Point right{b.x - 14 * std::cos(angle + 0.5f), b.y - 14 * std::sin(angle + 0.5f)};
    page.Fill(Polygon({b, left, right}), ink);
}

Canvas PageBase(const RecipeBook& recipes, int number) {
    Canvas page(kPageWidth, kPageHeight);
    RecipeArgs args;
    args.name = "howto_page_" + std::to_string(number);
    args.seed = HashName(args.name);
    args.options["clouds"] = "2";
    args.options["horizon"] = "0.6";
    args.options["trees"] = "0";
    recipes.at("landscape")(page, args);
    // A light parchment wash keeps the drawings and the words readable.
    page.Fill([](float, float) { return -1e3f; }, Hex(0xFFF8E6, 0.45f));
    return page;
}

void Caption(Canvas& page, const FaceRenderer& face, const std::string& text, float y) {
    const float width = static_cast<float>(face.Measure(text));
    const float x = (kPageWidth - width) / 2;
    Canvas band(kPageWidth, face.Ascent() + face.Descent() + 12);
    band.Fill(RoundBox(x - 12, 2, width + 24, band.Height() - 4.0f, 10), Hex(0xFFF4D6, 0.9f));
    face.Draw(
        band, text, x, static_cast<float>(face.Ascent() + 6),
        [](float, float, float) { return Hex(0x702400); }, Hex(0xFFFFFF), 0);
    page.Draw(band, 0, static_cast<int>(y));
}

Canvas HarvestPage(const RecipeBook& recipes, const FaceRenderer& title, const FaceRenderer& body) {
    Canvas page = PageBase(recipes, 1);
    Caption(page, title, "Harvest the ripe fruit", 8);
    Stamp(page, recipes, "treetrunk", "howto_trunk", 60, 150, 120, 165);
    for (int i = 0; i < 5; ++i) {
        Stamp(page, recipes, "treeleaf", "howto_leaf_" + std::to_string(i), 42, 28, 70.0f + 25 * i,
              85.0f + 18 * (i % 2));
    }
    Stamp(page, recipes, "fruit", "apple_ripe", 40, 40, 100, 125, {{"kind", "apple"}});
    Stamp(page, recipes, "fruit", "apple_ripe_2", 40, 40, 150, 115, {{"kind", "apple"}});
    Stamp(page, recipes, "cursor", "howto_hand", 40, 40, 168, 135, {{"kind", "hand"}});
    Arrow(page, {190, 125}, {300, 145});
    Stamp(page, recipes, "words", "howto_money", 120, 60, 340, 140, {{"text", "+$"}});
    Caption(page, body, "Click a fruit when it is ripe: it pays money", kPageHeight - 42);
    return page;
}

Canvas PlantingPage(const RecipeBook& recipes, const FaceRenderer& title,
                    const FaceRenderer& body) {
    Canvas page = PageBase(recipes, 2);
    Caption(page, title, "Plant leaves on the buds", 8);
    Stamp(page, recipes, "treebranch", "apple_branch_3_1", 220, 40, 250, 125);
    Stamp(page, recipes, "bud", "apple_lfovary_1", 26, 36, 300, 103);
    Stamp(page, recipes, "bud", "apple_lfovary_2", 26, 36, 200, 105);
    Stamp(page, recipes, "treeleaf", "howto_flying_leaf", 60, 40, 90, 65);
    Stamp(page, recipes, "cursor", "howto_drag", 40, 40, 110, 85, {{"kind", "drag"}});
    Arrow(page, {120, 60}, {290, 85});
    Caption(page, body, "Drag a falling leaf onto a bud to grow the tree", kPageHeight - 42);
    return page;
}

Canvas PestsPage(const RecipeBook& recipes, const FaceRenderer& title, const FaceRenderer& body) {
    Canvas page = PageBase(recipes, 3);
    Caption(page, title, "Chase the pests away", 8);
    Stamp(page, recipes, "treeleaf", "howto_eaten_leaf", 120, 80, 150, 125);
    Stamp(page, recipes, "crawler", "larva_howto", 96, 48, 170, 125, {{"colour", "8ccb3a"}});
    Stamp(page, recipes, "cursor", "howto_pest_hand", 40, 40, 200, 145, {{"kind", "hand"}});
    Stamp(page, recipes, "crawler", "worm_howto", 96, 48, 330, 150, {{"kind", "worm"}});
    Stamp(page, recipes, "sparkle", "howto_sparkle", 40, 40, 230, 115);
    Caption(page, body, "Click pests before they eat leaves and fruit", kPageHeight - 42);
    return page;
}

Canvas DevicesPage(const RecipeBook& recipes, const FaceRenderer& title, const FaceRenderer& body) {
    Canvas page = PageBase(recipes, 4);
    Caption(page, title, "Keep the climate right", 8);
    Stamp(page, recipes, "device", "howto_watering", 110, 110, 120, 110, {{"kind", "watering"}});
    Stamp(page, recipes, "device", "howto_lamp", 110, 110, 320, 110, {{"kind", "lamp"}});
    Stamp(page, recipes, "words", "howto_wet", 120, 40, 120, 168, {{"text", "Wetter"}});
    Stamp(page, recipes, "words", "howto_warm", 120, 40, 320, 168, {{"text", "Warmer"}});
    Caption(page, body, "Switch on devices when trees are dry or cold", kPageHeight - 42);
    return page;
}

bool WriteText(OutputFolder& output, const std::string& path, const std::string& text,
               std::string& error) {
    if (!output.Write(path, text)) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace

bool MakeMainMenu(OutputFolder& output, const RecipeBook& recipes, std::string& error) {
    if (!WriteText(output, "properties/mainmenu.xml", MainMenuXml(), error) ||
        !WriteText(output, "properties/chplayer.xml", ChangePlayerXml(), error) ||
        !WriteText(output, "properties/credits.xml", CreditsXml(), error) ||
        !WriteText(output, "properties/howto.xml", HowToXml(), error) ||
        !WriteText(output, "properties/scores.xml", ScoresXml(), error)) {
        return false;
    }
    const FaceRenderer title(DejaVuPath("DejaVuSans-Bold.ttf"), 24);
    const FaceRenderer body(DejaVuPath("DejaVuSans.ttf"), 17);
    if (!title.Ok() || !body.Ok()) {
        error = title.Ok() ? body.Error() : title.Error();
        return false;
    }
    const Canvas pages[] = {HarvestPage(recipes, title, body), PlantingPage(recipes, title, body),
                            PestsPage(recipes, title, body), DevicesPage(recipes, title, body)};
    for (int i = 0; i < 4; ++i) {
        const std::string path = "data/i18n/howto_" + std::to_string(i + 1) + ".png";
        if (!WriteText(output, path, EncodePng(pages[i].ToArgb(), kPageWidth, kPageHeight),
                       error)) {
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
