// The options of the in-game menu and the way back to the main menu, in the
// whole game headless: a level is started, its sound effects are switched off
// and on again with S, the in-game menu opens the options and closes again, the HUD's menu leads to
// the map and the map's menu to the main menu, where every button that closes the main menu's
// windows must find no callback of the in-game menu, which is gone by then.
// And Alt+Enter while the level's options are open: OK keeps the mode it chose.
#include <gtest/gtest.h>

#include <string>

#include "GameRunSupport.h"
#include "game/app/GameApp.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/map/MapButton.h"
#include "game/map/MapScreen.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MovingButtonWidget.h"
#include "game/menu/Options.h"
#include "game/play/GameScreen.h"
#include "game/play/ScreenHud.h"
#include "game/profile/PlayerProfile.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::MainMenuScreen;

class MenuRoundTrip : public LumoTest::ObservedGame {
public:
    MenuRoundTrip() : mPlayer(*this) {}

    // Steps until the condition holds; false when it never does.
    template <typename Condition>
    bool RunUntil(Condition condition, int maxSteps = 6000) {
        return StepUntil(condition, maxSteps);
    }
    // A click on the middle of the widget, given a few updates to act.
    void ClickOn(const Lumo::Widget& widget) {
        mPlayer.ClickOn(widget);
        StepUpdates(3);
    }
    void Key(uint32_t code) {
        mPlayer.Key(code);
        StepUpdates(3);
    }
    Lumo::InGameMenu* Menu() { return OpenInGameMenu(); }
    bool MenuReady() {
        Lumo::InGameMenu* menu = Menu();
        return menu != nullptr && menu->IsAppearComplete();
    }
    bool OnMainMenu() { return Shows(GetMainMenuScreen()) && GetMainMenuScreen()->mVisible; }

    // From the main menu through the map's start comic into level 0, with
    // the start page's OK pressed.
    void StartFirstLevel() {
        ASSERT_TRUE(mPlayer.EnterFirstLevel());
        StepUpdates(100);
    }

    LumoTest::GardenPlayer mPlayer;
};

// S twice on the level; Escape, Options, OK, Escape; the HUD's Menu, Map,
// yes; the map's Menu, yes. Answers with the main menu shown.
void GoBackToTheMainMenuAfterTheLevelsOptions(MenuRoundTrip& app) {
    // The player's own effects volume survives switching them off and on.
    app.SetSfxVolume(0.79);
    app.Key('S');
    EXPECT_EQ(app.GetSfxVolume(), 0.0);
    app.Key('S');
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.79);

    app.Key(27);
    ASSERT_TRUE(app.RunUntil([&] { return app.MenuReady(); }));
    app.ClickOn(*app.Menu()->GetOptionsButton());
    Lumo::Options* options = app.GetOptions();
    ASSERT_TRUE(app.mWidgetManager->HasChild(options));
    app.ClickOn(*options->GetOkButton());
    ASSERT_FALSE(app.mWidgetManager->HasChild(options));
    ASSERT_EQ(app.mWidgetManager->mFocusWidget, app.Menu());
    app.Key(27);
    ASSERT_EQ(app.Menu(), nullptr);
    app.StepUpdates(20);

    auto* hud = dynamic_cast<Lumo::ScreenHud*>(app.GetGameScreen()->GetHud());
    ASSERT_NE(hud, nullptr);
    app.ClickOn(*hud->GetHud().GetMenuButton());
    ASSERT_TRUE(app.RunUntil([&] { return app.MenuReady(); }));
    app.ClickOn(*app.Menu()->GetMapButton());
    ASSERT_TRUE(
        app.RunUntil([&] { return app.mPlayer.AnswerMessage("ExitToMapScreenMessage", true); }));
    ASSERT_TRUE(app.RunUntil([&] { return app.Shows(app.GetMapScreen()); }, 20000));
    app.StepUpdates(60);
    Lumo::PlayerProfile::GetInstance().Reset();
    ASSERT_TRUE(Lumo::PlayerProfile::GetInstance().Load(L"Ann"));
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.79);

    app.ClickOn(*app.GetMapScreen()->GetButton(Lumo::MapScreen::kMenuButton));
    ASSERT_TRUE(
        app.RunUntil([&] { return app.mPlayer.AnswerMessage("ExitToMainMenuMessage", true); }));
    ASSERT_TRUE(app.RunUntil([&] { return app.OnMainMenu(); }, 20000));
    // The wheel has slid in.
    ASSERT_TRUE(app.RunUntil([&] { return app.GetMainMenuScreen()->GetPendingButton() == -1; }));
}

// Alt+Enter while the level's options are open: the full-screen box follows
// the new mode and OK keeps it; a box the player ticks himself is applied.
TEST(LevelOptionsRunCheckTest, OkKeepsTheModeAltEnterChoseAndAppliesOnlyTheBoxThePlayerChanged) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    namespace Msg = Lumo::Platform::Msg;
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    MenuRoundTrip app;
    app.StartUp();
    app.StartFirstLevel();
    if (HasFatalFailure()) {
        return;
    }
    const bool startWindowed = app.mIsWindowed;
    const auto openOptions = [&app]() -> Lumo::Checkbox* {
        app.Key(27);
        if (!app.RunUntil([&] { return app.MenuReady(); })) {
            return nullptr;
        }
        app.ClickOn(*app.Menu()->GetOptionsButton());
        return app.GetOptions()->GetCheckbox(Lumo::Options::FULLSCREEN);
    };
    const auto closeOptions = [&app] {
        app.ClickOn(*app.GetOptions()->GetOkButton());
        app.Key(27);
        app.StepUpdates(20);
    };

    Lumo::Checkbox* fullScreen = openOptions();
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_EQ(fullScreen->mChecked, !startWindowed);
    app.mInputQueue.Append({0, Msg::SysKeyDown, Lumo::Platform::VirtualKey::Return, 0});
    app.mInputQueue.Append({0, Msg::SysKeyUp, Lumo::Platform::VirtualKey::Return, 0});
    app.StepUpdates(3);
    ASSERT_EQ(app.mIsWindowed, !startWindowed);
    EXPECT_EQ(fullScreen->mChecked, startWindowed);
    closeOptions();
    EXPECT_FALSE(app.mWidgetManager->HasChild(app.GetOptions()));
    EXPECT_EQ(app.mIsWindowed, !startWindowed);

    // The player's own change of the box is what OK applies.
    fullScreen = openOptions();
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_EQ(fullScreen->mChecked, startWindowed);
    app.ClickOn(*fullScreen);
    EXPECT_EQ(fullScreen->mChecked, !startWindowed);
    closeOptions();
    EXPECT_EQ(app.mIsWindowed, startWindowed);
    app.Finish();
}

// The main-menu button each run presses last: the player button, or a
// button of the wheel by its id.
class MenuRoundTripRunCheckTest : public ::testing::TestWithParam<int> {};

TEST_P(MenuRoundTripRunCheckTest, TheMainMenuWorksAfterTheLevelsOptions) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    MenuRoundTrip app;
    app.StartUp();
    app.StartFirstLevel();
    if (HasFatalFailure()) {
        return;
    }
    GoBackToTheMainMenuAfterTheLevelsOptions(app);
    if (HasFatalFailure()) {
        return;
    }

    MainMenuScreen* menu = app.GetMainMenuScreen();
    const int button = GetParam();
    if (button == MainMenuScreen::CHANGE_PLAYER) {
        app.ClickOn(*menu->GetPlayerButton());
        EXPECT_TRUE(menu->HasChild(menu->GetChangePlayer()));
    } else {
        Lumo::MovingButtonWidget* wheel = menu->GetMovingButton(button);
        ASSERT_NE(wheel, nullptr);
        app.ClickOn(*wheel);
        if (button == MainMenuScreen::OPTIONS) {
            EXPECT_TRUE(app.mWidgetManager->HasChild(app.GetOptions()));
        } else {
            EXPECT_TRUE(app.RunUntil([&] { return app.Shows(app.GetMapScreen()); }, 20000));
        }
    }
    app.StepUpdates(50);
    app.Finish();
}

INSTANTIATE_TEST_SUITE_P(PlayerOptionsPlay, MenuRoundTripRunCheckTest,
                         ::testing::Values(MainMenuScreen::CHANGE_PLAYER, MainMenuScreen::OPTIONS,
                                           MainMenuScreen::PLAY));

}  // namespace
