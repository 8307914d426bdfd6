#include "game/map/MapPictures.h"

#include <algorithm>

namespace Lumo {

std::string MapPictures::TreeImageName(int kindCode, bool fullyGrown) {
    // The map's tree pictures are numbered in their own order.
    static const char kDigits[] = {'1', '2', '4', '6', '5', '3'};
    std::string name = "tree_0";
    if (kindCode >= 0 && kindCode < static_cast<int>(sizeof kDigits)) {
        name += kDigits[kindCode];
    }
    return name + (fullyGrown ? "_big" : "_small");
}

int MapPictures::HeartCutWidth(int heartWidth, int progress) {
    return heartWidth * progress / 100;
}

void MapRainbow::Update() {
    // Moves one step towards the limit of its direction; the start value lies
    // below the lower limit, so that first wait is longer.
    mAlpha = mRising ? std::min(mAlpha + 1, kLimit) : std::max(mAlpha - 1, -kLimit);
    if (mAlpha == kLimit) {
        mRising = false;
    } else if (mAlpha == -kLimit) {
        mRising = true;
    }
}

}  // namespace Lumo
