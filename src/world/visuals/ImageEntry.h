#pragma once

#include <string>

namespace Lumo {

class Image;

// One named frame range of a catalogue image and how long it plays.
struct ImageAnimation {
    int id = -1;
    // 1 plays once and holds the last frame, 3 repeats, others run on.
    int mode = 0;
    int firstFrame = -1;
    int lastFrame = -1;
    float duration = 0.0f;  // seconds
};

// A catalogue image: the picture, its pivot, an optional selection picture
// for hit tests and up to kMaxAnimations frame ranges, indexed by animation
// index.
struct ImageEntry {
    static constexpr int kMaxAnimations = 30;

    Image* image = nullptr;  // borrowed from the resource manager
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    Image* selectionImage = nullptr;
    float selectionOffsetX = 0.0f;
    float selectionOffsetY = 0.0f;
    ImageAnimation animations[kMaxAnimations];
    int animationCount = 0;
    // The name the entry was made for; it finds entries whose picture has no
    // catalog name (a picture that is not loaded, or not in the catalog).
    std::string name;
};

}  // namespace Lumo
