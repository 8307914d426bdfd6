// What the player buys in the start page's game shop serves in the level the
// page opens: a fertilizer bought there shows its button in the bottom bar
// at once, as a watering device bought there stands in its place.
#include <gtest/gtest.h>

#include <memory>

#include "HudScreenFixture.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hud/Hud.h"
#include "game/levelwindows/LevelWindowHost.h"
#include "game/play/GameScreen.h"
#include "game/play/ScreenHud.h"
#include "game/profile/PlayerProfile.h"

namespace {

// The third level: the first after the one that unlocks the fertilizer.
constexpr int kPurchaseLevel = 2;

class StartPagePurchaseTest : public GameTest::HudScreenFixture {
protected:
    Lumo::Hud& Bar() { return dynamic_cast<Lumo::ScreenHud&>(*mScreen->GetHud()).GetHud(); }
};

TEST_F(StartPagePurchaseTest, AFertilizerBoughtOnTheStartPageShowsItsButtonInThatLevel) {
    ASSERT_TRUE(mScreen->StartLevel(kPurchaseLevel));
    mScreen->SetupLevel();
    EXPECT_FALSE(Bar().GetFertilizerButton()->mVisible) << "a button without the tool";

    // The purchase, as the start page's shop makes it, and the page's call
    // to the play screen after it.
    Lumo::ShopCatalogue* shop = mShops->GetGameShop();
    shop->UnlockItemByName("manure_1");
    const Lumo::ShopItem* fertilizer = shop->FindItem("manure_1");
    ASSERT_NE(fertilizer, nullptr);
    Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    profile.mMoney = fertilizer->cost;
    profile.BuyGameItem(*fertilizer);
    ASSERT_NE(profile.FindGardenTool(fertilizer->type), nullptr) << "the purchase was refused";
    ASSERT_NE(Lumo::LevelWindowHost::GetInstance(), nullptr);
    Lumo::LevelWindowHost::GetInstance()->ApplyGardenUpgrades();

    Lumo::TimerButton* button = Bar().GetFertilizerButton();
    EXPECT_TRUE(button->mVisible) << "the fertilizer bought for this level has no button";
    EXPECT_FALSE(button->mDisabled) << "the new fertilizer is not ready to use";
    EXPECT_FALSE(Bar().GetAntiParasiteButton()->mVisible) << "a spray button nobody bought";
    mScreen->TeardownLevel();
}

}  // namespace
