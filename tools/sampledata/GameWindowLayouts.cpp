#include "GameWindowLayouts.h"

#include <sstream>

namespace SampleData {

namespace {

// One dialog's places, in dialog coordinates. The captions are written to
// the right of each checkbox and just above each slider's track, so every
// checkbox row and the slider rows have bands of their own.
struct OptionsPlaces {
    const char* element;
    int x, y;  // where the dialog usually stands on the screen
    int checkboxX, firstCheckboxY, checkboxStep;
    int musicX, musicY, soundX, soundY;
    int okX, okY;
};

// The sample pictures: checkbox 24 x 24, slider track 200 x 14, OK button
// 134 x 52. OK is centred: (520 - 134) / 2 and (380 - 134) / 2. Both dialogs
// show their controls in one order, from the top: the music and sound
// sliders, then the widescreen, full-screen and tips boxes, then OK. The
// in-game dialog leaves its top to the "Options" title.
const OptionsPlaces kMain = {"main", 280, 280, 30, 136, 38, 30, 40, 30, 100, 193, 256};
const OptionsPlaces kGame = {"game", 210, 15, 70, 250, 45, 90, 120, 90, 185, 123, 430};

void WritePlaces(std::ostringstream& xml, const OptionsPlaces& p) {
    xml << "  <" << p.element << " x=\"" << p.x << "\" y=\"" << p.y << "\">\n";
    const char* const boxes[] = {"ws", "fs", "tips"};
    for (int i = 0; i < 3; ++i) {
        xml << "    <checkbox id=\"" << boxes[i] << "\" x=\"" << p.checkboxX << "\" y=\""
            << p.firstCheckboxY + i * p.checkboxStep << "\"/>\n";
    }
    xml << "    <slider id=\"music\" x=\"" << p.musicX << "\" y=\"" << p.musicY << "\"/>\n";
    xml << "    <slider id=\"sound\" x=\"" << p.soundX << "\" y=\"" << p.soundY << "\"/>\n";
    xml << "    <button x=\"" << p.okX << "\" y=\"" << p.okY << "\" text=\"IDS_OK\"/>\n";
    xml << "  </" << p.element << ">\n";
}

}  // namespace

bool MakeOptionsLayout(OutputFolder& output, std::string& error) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
    WritePlaces(xml, kMain);
    WritePlaces(xml, kGame);
    xml << "</root>\n";
    if (!output.Write("properties/options.xml", xml.str())) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
