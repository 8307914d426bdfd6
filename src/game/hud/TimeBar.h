#pragma once

#include <memory>

#include "widgets/Widget.h"

namespace Lumo {

class HudHost;
class Image;
class titem;

// The HUD's level clock: a glass with a clock face whose hand moves from the
// first face to the last as the level's time runs out. In the last eighth of
// the time, while the target is not met, it pulses and blinks white.
class TimeBar : public Widget {
public:
    static constexpr float kPulseScale = 1.05f;
    static constexpr float kFaceCrossFade = 0.3f;

    explicit TimeBar(HudHost* host);
    ~TimeBar() override;

    // Binds the pictures, makes the clock face item and takes the glass's
    // size.
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Every 10th update the blink moves by 20 (between 0 and 127), every 50th
    // the pulse toggles.
    void Update() override;
    void UpdateSmooth(float amount) override;
    void Draw(Graphics& g) override;

    // The face of a clock with the number of faces for the elapsed share of
    // the time: 0 at the start, the last one at the end and after; a time of
    // 0 or less counts as over.
    static int FaceIndex(float elapsed, float time, int faces);

    titem* GetClockItem() const { return mClock.get(); }
    float GetPulseScale() const { return mPulse; }
    int GetBlinkAlpha() const { return mBlinkAlpha; }

private:
    // The scale the clock is drawn at now: the pulse while time runs short.
    float CurrentScale();
    void DrawAboutCentre(Graphics& g, Image* image, float scale);

    HudHost* mHost;
    Image* mGlass = nullptr;
    Image* mFrame = nullptr;
    std::unique_ptr<titem> mClock;
    bool mBlinkRising = true;
    int mBlinkAlpha = 0;
    float mPulse = 1.0f;
};

}  // namespace Lumo
