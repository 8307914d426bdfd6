// The sample-data generator: writes the resource manifest and every picture,
// font, sound and music file it names, and the forty garden levels with their
// kinds, layers and group scenes, deterministically, into a program folder.
//
//   sampledata <sample-data folder> <program folder> [--contact-sheet <prefix>]
//
// Inputs: catalog/names.txt (names by group), art/pictures.txt (recipe per
// picture name), audio/sounds.txt (recipe per sound), audio/music.txt (tracks),
// fonts/fonts.txt (face and size per font), texts/text.txt (the game's texts
// by section); the logo cards are drawn from code. With --contact-sheet it also
// writes pages of thumbnails of every picture, <prefix>_<n>.png, to look the
// whole set over at once.

#include <cstdio>
#include <string>

#include "SampleSet.h"

int main(int argc, char** argv) {
    const bool sheet = argc == 5 && std::string(argv[3]) == "--contact-sheet";
    if (argc != 3 && !sheet) {
        std::fprintf(stderr,
                     "usage: %s <sample-data folder> <program folder> [--contact-sheet <prefix>]\n",
                     argv[0]);
        return 2;
    }
    SampleData::SampleSet set(argv[1], argv[2]);
    if (sheet) {
        set.SetContactSheet(argv[4]);
    }
    if (!set.Generate()) {
        std::fprintf(stderr, "sampledata: %s\n", set.Error().c_str());
        return 1;
    }
    std::printf("sampledata: %s\n", set.Summary().c_str());
    return 0;
}
