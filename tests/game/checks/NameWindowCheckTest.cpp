// The name window of the first start, driven headless through the game's
// input queue: OK clicked and Enter pressed on an empty field leave the
// window open with the field keeping the keyboard focus, so the name typed
// next goes into it and Enter takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameRunSupport.h"
#include "game/menu/SelectPlayerNameWindow.h"
#include "game/profile/PlayerProfile.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace {

Lumo::SelectPlayerNameWindow* NameWindow(LumoTest::ObservedGame& game) {
    return dynamic_cast<Lumo::SelectPlayerNameWindow*>(
        game.GetWindowManager()->FindOpenWindow("SelectPlayerNameWindow"));
}

TEST(NameWindowCheckTest, AfterAnEmptyOkTheFieldKeepsTheFocusAndTakesTheName) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    LumoTest::ObservedGame game;
    game.StartUp();
    LumoTest::GardenPlayer hand(game);
    ASSERT_TRUE(game.StepUntil(
        [&] {
            Lumo::SelectPlayerNameWindow* window = NameWindow(game);
            return window != nullptr && window->IsAppearComplete();
        },
        20000));
    Lumo::SelectPlayerNameWindow* window = NameWindow(game);
    Lumo::EditWidget* field = window->GetEditField();
    ASSERT_EQ(game.mWidgetManager->mFocusWidget, field);

    hand.ClickOn(*window->GetOkButton());
    ASSERT_TRUE(game.StepUpdates(10));
    ASSERT_EQ(NameWindow(game), window);
    EXPECT_EQ(game.mWidgetManager->mFocusWidget, field);
    hand.Key(13);
    ASSERT_TRUE(game.StepUpdates(10));
    ASSERT_EQ(NameWindow(game), window);
    EXPECT_EQ(game.mWidgetManager->mFocusWidget, field);

    hand.EnterName("Tester");
    ASSERT_TRUE(game.StepUntil([&] { return NameWindow(game) == nullptr; }, 2000));
    EXPECT_EQ(Lumo::PlayerProfile::GetInstance().GetName(), L"Tester");
    EXPECT_TRUE(std::filesystem::exists(home.ProfileFile("Tester")));
    game.Finish();
}

}  // namespace
