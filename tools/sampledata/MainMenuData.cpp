#include "MainMenuData.h"

#include <sstream>
#include <vector>

#include "HowToPages.h"
#include "TextRaster.h"

namespace SampleData {

namespace {

// The wheel's slots run from the top right, where the chosen button stands
// at (578, 101) above the open window, down to the left across the hills.
// The windows' backdrop covers x 260 and more below y 260, so the slots keep
// above it or to its left, and below the player button (x 200 to 400 above
// y 180).
const int kWheelSlots[6][2] = {{560, 100}, {450, 140}, {340, 180},
                               {230, 220}, {100, 262}, {10, 304}};
const char* const kWheelKeys[6] = {"IDS_PLAY",   "IDS_HOWTO",   "IDS_OPTIONS",
                                   "IDS_SCORES", "IDS_CREDITS", "IDS_QUIT"};

std::string MainMenuXml() {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
        << "  <spot x=\"398\" y=\"30\"/>\n  <buttons>\n";
    for (int i = 0; i < 6; ++i) {
        xml << "    <button x=\"" << kWheelSlots[i][0] << "\" y=\"" << kWheelSlots[i][1]
            << "\" text=\"" << kWheelKeys[i] << "\"/>\n";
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
// x 340 at (280, 260)); the green buttons are 134 x 52. Lists and pages keep
// to the left column and the buttons to the band below it; the player list
// leaves a line under its frame for the reason OK or back does nothing. The
// credits and the scores, each with Back alone, put it at one place, its
// right edge at 485.
std::string ChangePlayerXml() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
           "  <button x=\"103\" y=\"204\" text=\"IDS_NEW\"/>\n"
           "  <button x=\"283\" y=\"204\" text=\"IDS_DELETE\"/>\n"
           "  <button x=\"103\" y=\"262\" text=\"IDS_OK\"/>\n"
           "  <button x=\"283\" y=\"262\" text=\"IDS_BACK\"/>\n"
           "  <list x=\"30\" y=\"26\" width=\"240\" height=\"130\"/>\n"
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
        {14, 34, "A garden to tend,"},
        {14, 20, "one tree at a time"},
        {12, 50, "Game design"},
        {14, 20, "The Omberlu garden team"},
        {12, 40, "Programming"},
        {14, 20, "The Omberlu garden team"},
        {12, 40, "Pictures, sounds and music"},
        {14, 20, "Drawn and played by"},
        {14, 20, "the game's own generator"},
        {12, 50, "Made with Lumo"},
        {12, 40, "Letters set in the DejaVu fonts"},
        {12, 20, "Built on SDL2, zlib, libpng,"},
        {12, 20, "libjpeg-turbo, Tremor, TinyXML,"},
        {12, 20, "Boost, FreeType, OpenJPEG,"},
        {12, 20, "mpg123 and libopenmpt"},
        {18, 60, "Thank you for playing!"},
        {14, 30, "May your orchard"},
        {14, 20, "always bear fruit"},
    };
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
        << "  <view x=\"5\" y=\"10\" width=\"285\" height=\"250\"/>\n"
        << "  <button x=\"351\" y=\"250\" text=\"IDS_BACK\"/>\n  <credits>\n";
    for (const Line& line : lines) {
        xml << "    <line font=\"" << line.font << "\" offset=\"" << line.offset << "\" text=\""
            << line.text << "\"/>\n";
    }
    xml << "  </credits>\n</root>\n";
    return xml.str();
}

std::string HowToXml() {
    // The page stands in the left column in the size it is drawn, the page
    // buttons in a row beneath it.
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
        << "  <view x=\"25\" y=\"46\" width=\"" << kHowToPageWidth << "\" height=\""
        << kHowToPageHeight << "\"/>\n"
        << "  <button x=\"193\" y=\"280\" text=\"IDS_BACK\"/>\n"
        << "  <button x=\"366\" y=\"280\" text=\"IDS_NEXT\"/>\n"
        << "  <button x=\"20\" y=\"280\" text=\"IDS_PREV\"/>\n"
        << "</root>\n";
    return xml.str();
}

std::string ScoresXml() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
           "  <button x=\"351\" y=\"250\" text=\"IDS_BACK\"/>\n"
           "  <view x=\"20\" y=\"20\" width=\"250\" height=\"240\"/>\n"
           "</root>\n";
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
    const std::vector<Canvas> pages = DrawHowToPages(recipes, error);
    if (pages.empty()) {
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string path = "data/i18n/howto_" + std::to_string(i + 1) + ".png";
        if (!WriteText(output, path,
                       EncodePng(pages[i].ToArgb(), kHowToPageWidth, kHowToPageHeight), error)) {
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
