#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../../world/support/SampleLevelHarness.h"
#include "TempDir.h"
#include "game/config/ConfigMgr.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"

namespace GameTest {

// The application of the test type with the sample set's resources lent to
// it, its shops loaded, a fresh player profile in a scratch home and a play
// screen on it; no level yet. A fixture built on it gives the screen its
// parts and its size. Skipped when the sample data is not built.
template <typename App>
class SamplePlayScreenFixture : public ::testing::Test {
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
    }
    void TearDown() override {
        mScreen.reset();
        mLent.reset();
        Lumo::PlayerProfile::GetInstance().Reset();
    }

    LevelTest::SampleResources mResources;
    LumoTest::TempDir mHome;
    App mApp;
    std::optional<LevelTest::LentResources> mLent;
    std::unique_ptr<Lumo::ConfigMgr> mShops;
    std::unique_ptr<Lumo::GameScreen> mScreen;
};

}  // namespace GameTest
