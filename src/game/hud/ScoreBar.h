#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "widgets/Widget.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class Font;
class HudHost;
class Image;
class ParticleSystem;

// A bar of the HUD with an amount of money: the today bar fills toward the
// level's target and sparkles along its border once full; the total bar only
// shows the player's money.
class ScoreBar : public Widget {
public:
    static constexpr int kNoTarget = -1;
    // A fill this close to 1 counts as full.
    static constexpr float kFull = 0.999999f;

    // The bar's pictures by catalog name (a third one only when it is known),
    // the catalog's global of its font (read when drawn, as fonts load after
    // the HUD is made), whether it fills and where its drawing starts.
    ScoreBar(HudHost* host, std::string barImage, std::string fillImage,
             const std::atomic<Font*>& font, bool fills, const LumoVector2& offset);
    ~ScoreBar() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Eases the fill toward value / target (30 % of the gap per update) and,
    // full, sparkles along the border; the goal reaction comes once, in the
    // update in which the fill reaches full. A displaced drawing glides
    // back.
    void UpdateSmooth(float amount) override;
    void Draw(Graphics& g) override;

    // "$1,250/2,000" below a target, "$2,050" once it is met, "$12,300"
    // without one.
    std::wstring GetText() const;

    // The drawing jumps to the offset and glides back to its place, a share
    // of the way per update.
    void Displace(const LumoVector2& offset) { mOffset = offset; }
    // Where the drawing starts from now on: the bar's place.
    void SetDrawingOffset(const LumoVector2& offset);
    const LumoVector2& GetDrawingOffset() const { return mOffset; }

    void SetValue(int value) { mValue = value; }
    int GetValue() const { return mValue; }
    void SetTarget(float target) { mTarget = target; }
    float GetTarget() const { return mTarget; }
    float GetShownFill() const { return mShownFill; }
    const std::string& GetBarImageName() const { return mBarImageName; }
    ParticleSystem* GetParticles() const { return mParticles.get(); }

private:
    // A point on the widget's border, for the next sparkle.
    LumoVector2 PointOnBorder() const;
    void GlideHome(float amount);

    HudHost* mHost;
    std::string mBarImageName;
    std::string mFillImageName;
    std::string mThirdImageName;
    Image* mBarImage = nullptr;
    Image* mFillImage = nullptr;
    Image* mThirdImage = nullptr;
    std::unique_ptr<ParticleSystem> mParticles;
    const std::atomic<Font*>& mFont;
    bool mFills;
    int mValue = 0;
    float mTarget = kNoTarget;
    float mShownFill = 0.0f;
    float mPreviousFill = 0.0f;
    // Where the drawing starts now, and the place it glides back to.
    LumoVector2 mOffset;
    LumoVector2 mPlace;
};

}  // namespace Lumo
