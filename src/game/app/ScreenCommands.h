#pragma once

#include "world/toolkit/CmdQueue.h"

namespace Lumo {

class FadeScreen;
class GameApp;

// Moves the overlay's darkness towards black (to-black mode) or away from it,
// by 0.01 s of its half-second duration per tick of the application queue,
// whatever time the tick carries: a fade takes 51 ticks, the first of which
// already shows 0.02 of the change.
class FadeScreenCmd : public AbstractCommand {
public:
    static constexpr int kFromBlack = 0;
    static constexpr int kToBlack = 1;
    static constexpr float kDuration = 0.5f;
    static constexpr float kStep = 0.01f;

    // Without an overlay the command only counts its ticks.
    FadeScreenCmd(int mode, FadeScreen* overlay) : mMode(mode), mOverlay(overlay) {}

    bool Update(float dt) override;
    const char* GetName() const override { return "FadeScreenCmd"; }

private:
    int mMode;
    float mDuration = kDuration;
    float mElapsed = 0.0f;
    FadeScreen* mOverlay;
};

// The start of a screen: shows the overlay, lets the application put the
// screen up, then fades in; done when the fade is.
class ScreenStartCmd : public AbstractCommand {
public:
    static constexpr const char* kName = "ScreenStartCmd";

    ScreenStartCmd(GameApp* app, int screen);

    int OnPhase(int phase) override;
    const char* GetName() const override { return kName; }
    int GetScreen() const { return mScreen; }

private:
    GameApp* mApp;
    int mScreen;
};

// The end of a screen: fades out, then lets the application take the screen
// down and route to the next one.
class ScreenEndCmd : public AbstractCommand {
public:
    static constexpr const char* kName = "ScreenEndCmd";

    ScreenEndCmd(GameApp* app, int screen);

    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return kName; }
    int GetScreen() const { return mScreen; }

private:
    GameApp* mApp;
    int mScreen;
};

}  // namespace Lumo
