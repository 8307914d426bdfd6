#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

class AppClock;
class TextMgr;

// The label over the land under the pointer: it waits 500 ms after the
// previous label appeared, then grows upward from the land's centre in steps
// of 5 pixels until it is 82 high, then widens to the text width + 10. Its
// text is written only once it has its full width.
class MapLabel {
public:
    static constexpr int kTargetHeight = 82;
    static constexpr int kStep = 5;
    static constexpr uint32_t kDelayMs = 500;

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    explicit MapLabel(AppClock& clock) : mClock(clock) {}

    // One update with the hovered land's centre, or hovered false when no
    // land is under the pointer (the label then hides). A hidden label comes
    // up only when mayShow is set; one already up goes on growing either
    // way. textWidth is the width of the label's text; borderWidth that of
    // the border picture, which bounds the width while the label still grows
    // upward.
    void Update(bool hovered, bool mayShow, int centreX, int centreY, int textWidth,
                int borderWidth);
    void Hide() { mShown = false; }

    bool IsShown() const { return mShown; }
    const Rect& GetRect() const { return mRect; }
    // The rectangle moved as little as it takes to lie inside a screen of
    // that size (its left and top edges win when it is larger), so a label
    // over a land at the edge is never cut off.
    static Rect KeptInside(const Rect& rect, int screenWidth, int screenHeight);
    // Where the label is drawn: where it grew, or, when that reaches above
    // the screen, below the land (whose lower edge is at landBottom) instead
    // of over the buttons along the top; inside the screen either way.
    static Rect Shown(const Rect& rect, int landBottom, int screenWidth, int screenHeight);
    int GetTargetWidth() const { return mTargetWidth; }
    // Still growing upward: the border is drawn stretched, without text.
    bool IsRising(int centreY) const { return mRect.y != centreY - kTargetHeight; }
    bool HasFullWidth() const { return mRect.width == mTargetWidth; }

    // "IDS_LEVEL: <n> \nIDS_MONEY: $<money>", the texts joined with the
    // numbers, never used as a format. n is the level index + 1.
    static std::string Text(const TextMgr* texts, int levelIndex, int money);

private:
    AppClock& mClock;
    bool mShown = false;
    bool mClockRead = false;
    uint32_t mLastShownMs = 0;
    int mTargetWidth = 200;
    Rect mRect;
};

}  // namespace Lumo
