#pragma once

#include <string>

namespace Lumo {

// Small rules of the map's drawing: which picture stands for a won level's
// tree, how much of a chapter's full heart shows, and the rainbow's fade.
class MapPictures {
public:
    // "tree_0<digit>_big" or "_small"; a kind code outside 0..5 adds no digit.
    static std::string TreeImageName(int kindCode, bool fullyGrown);

    // The width of the full heart shown for a chapter progress of 0..100.
    static int HeartCutWidth(int heartWidth, int progress);
};

// The rainbow's alpha: hidden for 480 updates, then it fades in over 255,
// out over 255 and stays away for 510, over and over. Drawn only while the
// alpha is 0 or more.
class MapRainbow {
public:
    void Update();
    int Alpha() const { return mAlpha; }
    bool IsVisible() const { return mAlpha >= 0; }

private:
    static constexpr int kLimit = 255;
    int mAlpha = -480;
    bool mRising = true;
};

}  // namespace Lumo
