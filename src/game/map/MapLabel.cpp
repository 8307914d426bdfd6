/*
 * Runs a hover label's show delay and its two-phase growth from the app clock, and works out where
 * the label is drawn and what it says. Update is called once per frame with the hovered land. The
 * label first rises, with the border width as its width cap, and then widens to the text width.
 * KeptInside, Shown and Text use only their arguments.
 */
#include "game/map/MapLabel.h"

#include <algorithm>

#include "app/AppClock.h"
#include "game/config/TextMgr.h"

namespace Lumo {

void MapLabel::Update(bool hovered, bool mayShow, int centreX, int centreY, int textWidth,
                      int borderWidth) {
    if (!hovered) {
        mShown = false;
        return;
    }
    if (!mShown) {
        if (!mayShow) {
            return;
        }
        const uint32_t now = mClock.GetTickCount();
        if (!mClockRead) {
            // The wait counts from the first time the label is consulted.
            mClockRead = true;
            mLastShownMs = now;
        }
        // The subtraction is unsigned, so it stays right when the tick counter wraps. Because
        // mLastShownMs holds the time the previous label appeared, a label that came up 300 ms ago
        // makes the next one wait about 200 ms more.
        if (now - mLastShownMs <= kDelayMs) {
            return;
        }
        mShown = true;
        mLastShownMs = now;
        mTargetWidth = textWidth + 10;
        mRect = Rect{centreX, centreY, 0, 0};
    }
    // Rising phase: the bottom edge stays at centreY and the label stays centred. Height goes 5,
    // 10, …, 80, 82, so it takes 17 updates; after that y equals centreY - 82 and the else branch
    // runs.
    if (mRect.y > centreY - kTargetHeight) {
        mRect.width = std::min(mRect.width + kStep, borderWidth);
        mRect.height = std::min(mRect.height + kStep, kTargetHeight);
        mRect.x = centreX - mRect.width / 2;
        mRect.y = centreY - mRect.height;
    } else {
        mRect.x = centreX - mRect.width / 2;
        // Widening phase: x is taken from the width before this step, and a width left above the
        // target by the rising phase drops to the target at once.
        mRect.width = std::min(mRect.width + kStep, mTargetWidth);
        mRect.height = std::min(mRect.height + kStep, kTargetHeight);
    }
}

MapLabel::Rect MapLabel::KeptInside(const Rect& rect, int screenWidth, int screenHeight) {
    Rect inside = rect;
    // Example: x 780, width 100 on an 800-wide screen gives min(780, 700) = 700; a label wider
    // than the screen gets x 0.
    inside.x = std::max(0, std::min(rect.x, screenWidth - rect.width));
    inside.y = std::max(0, std::min(rect.y, screenHeight - rect.height));
    return inside;
}

MapLabel::Rect MapLabel::Shown(const Rect& rect, int landBottom, int screenWidth,
                               int screenHeight) {
    Rect shown = rect;
    if (shown.y < 0) {
        shown.y = landBottom;
    }
    return KeptInside(shown, screenWidth, screenHeight);
}

std::string MapLabel::Text(const TextMgr* texts, int levelIndex, int money) {
    const auto text = [texts](const char* key) {
        const char* found = texts != nullptr ? texts->GetTextOfKey(key) : nullptr;
        return std::string(found != nullptr ? found : "");
    };
    return text("IDS_LEVEL") + ": " + std::to_string(levelIndex + 1) + " \n" + text("IDS_MONEY") +
           ": $" + std::to_string(money);
}

}  // namespace Lumo
