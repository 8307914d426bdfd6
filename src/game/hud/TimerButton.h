#pragma once

#include <memory>
#include <string>

#include "widgets/ButtonWidget.h"

namespace Lumo {

class HudHost;
class Image;
class ParticleSystem;

// A tool button of the HUD (anti-parasite or fertilizer). Using it starts the
// tool's effect and disables the button for its cool-down, during which its
// icon refills from the bottom; the effect ends after its own, shorter time.
// A ready button sparkles.
class TimerButton : public ButtonWidget {
public:
    static constexpr int kAntiParasite = 0;
    static constexpr int kFertilizer = 1;

    TimerButton(int id, ButtonListener* listener, HudHost* host, int kind);
    ~TimerButton() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Sparkles over the button's shape while ready.
    void Update() override;
    void Draw(Graphics& g) override;

    // Enabled, elapsed 0, the two times set.
    void SetTimes(float coolDown, float effect);
    // Enabled, elapsed 0, times kept.
    void Reset();
    // The button was clicked: the effect starts and the cool-down runs.
    void Use();
    // Runs the cool-down while disabled: the effect ends past its time, the
    // button is ready again past the cool-down.
    void Tick(float dt);
    void EndEffect();
    void Ready();

    // The reload picture and the icon refilling over it, by catalog name.
    void SetReloadImages(const std::string& reload, const std::string& icon);
    int GetKind() const { return mKind; }
    bool IsEffectRunning() const { return mEffectRunning; }
    float GetElapsed() const { return mElapsed; }
    float GetCoolDown() const { return mCoolDown; }
    float GetEffectTime() const { return mEffectTime; }
    ParticleSystem* GetParticles() const { return mHilite.get(); }

private:
    void EndEffectOfKind();

    HudHost* mHost;
    int mKind;
    float mCoolDown = 3.0f;
    float mEffectTime = 3.0f;
    float mElapsed = 0.0f;
    bool mEffectRunning = false;
    std::unique_ptr<ParticleSystem> mHilite;
    Image* mReloadImage = nullptr;
    Image* mIconImage = nullptr;
    // Where the icon sits on the reload picture.
    int mIconX = 0;
    int mIconY = 0;
};

}  // namespace Lumo
