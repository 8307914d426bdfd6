#pragma once

#include "SamplePlayScreenFixture.h"
#include "game/app/GameApp.h"
#include "game/play/ScreenHud.h"

namespace GameTest {

// A real game application with the sample set's resources lent to it and its
// shops loaded, and a play screen with its real HUD and combos; no level yet.
class HudScreenFixture : public SamplePlayScreenFixture<Lumo::GameApp> {
protected:
    void SetUp() override {
        SamplePlayScreenFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        Lumo::InstallHudAndCombos(*mScreen);
        mScreen->Resize(0, 0, 800, 600);
    }
};

}  // namespace GameTest
