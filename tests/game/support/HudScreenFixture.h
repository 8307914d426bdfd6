#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../../world/support/SampleLevelHarness.h"
#include "TempDir.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/play/GameScreen.h"
#include "game/play/ScreenHud.h"
#include "game/profile/PlayerProfile.h"

namespace GameTest {

// A real game application with the sample set's resources lent to it and its
// shops loaded, and a play screen with its real HUD and combos; no level yet.
class HudScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!mResources.Ok()) {
            GTEST_SKIP() << "the sample data is not built beside the tests";
        }
        mHome.UseAsHome();
        Lumo::PlayerProfile::GetInstance().Reset();
        mLent.emplace(mApp, mResources.Get());
        mShops = std::make_unique<Lumo::ConfigMgr>();
        mShops->Load();
        mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
        Lumo::InstallHudAndCombos(*mScreen);
        mScreen->Resize(0, 0, 800, 600);
    }
    void TearDown() override {
        mScreen.reset();
        mLent.reset();
        Lumo::PlayerProfile::GetInstance().Reset();
    }

    LevelTest::SampleResources mResources;
    LumoTest::TempDir mHome;
    Lumo::GameApp mApp;
    std::optional<LevelTest::LentResources> mLent;
    std::unique_ptr<Lumo::ConfigMgr> mShops;
    std::unique_ptr<Lumo::GameScreen> mScreen;
};

}  // namespace GameTest
