#pragma once

#include <string>

#include "world/scene/TNode.h"

namespace Lumo {

class Image;

// A climate gauge of a tree item: a thermometer-like picture whose scale
// fills from below to its value, with two marks at the tolerated range. It
// blinks while the climate lies outside that range, the faster the farther.
// It lives outside the level's item trees; its owner places it.
class tindicator : public tnode<tindicator> {
public:
    // Half a blink cycle just outside a limit and at the very end of the
    // scale.
    static constexpr float kSlowestPeriod = 0.4f;
    static constexpr float kFastestPeriod = 0.05f;
    // The marks never leave this part of the scale.
    static constexpr float kLowestMark = 0.21f;
    static constexpr float kHighestMark = 0.9f;

    // The pictures are the resource catalog's of that moment: the frame top
    // "termometr_verh", middle "termometr_seredina", the given scale and the
    // mark "riska".
    explicit tindicator(const std::string& scaleImage);

    // Frame, scale up to the value and marks, with the blink's alpha.
    void draw(Graphics& graphics) override;
    // Runs the blink while blinking.
    void update(float dt) override;

    // Stored clamped to 0..1.
    void set_value(float value);
    float get_value() const { return mValue; }
    // Whether the value lies outside low..high (the limits themselves are
    // inside).
    bool is_outside_limits() const { return mValue < low_limit || mValue > high_limit; }
    // Off shows the gauge steadily. On sets the blink speed from how far the
    // value lies beyond a limit; a gauge already blinking keeps its phase.
    void set_blinking(bool on);
    bool is_blinking() const { return mBlinking; }
    float get_blink_period() const { return mBlinkPeriod; }
    float get_blink_time() const { return mBlinkTime; }
    bool is_fading_out() const { return mFadingOut != 0; }
    // The share of full alpha the gauge is drawn with now.
    float get_shown_alpha() const;

    // The tolerated range, 0..1, written by the owner.
    float low_limit = 0.0f;
    float high_limit = 0.0f;

private:
    bool mBlinking = false;
    int mFadingOut = 1;
    float mBlinkPeriod = 0.2f;
    float mBlinkTime = 0.0f;
    std::string mMiddleName = "termometr_seredina";
    std::string mTopName = "termometr_verh";
    std::string mScaleName;
    std::string mMarkName = "riska";
    Image* mMiddle;
    Image* mTop;
    Image* mScale;
    Image* mMark;
    float mValue = 0.0f;
};

}  // namespace Lumo
