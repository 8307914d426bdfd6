// The HUD and the combo texts on the real play screen: the whole game runs
// headless from the sample data on a fake clock to level 3 (global id 2),
// where three harvests inside two seconds fire "harvesting", whose bonus
// joins today's score about a second later and shows in the today bar, and
// the player's fertilizer button cools down for the shop's time after a
// click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "game/ConfigMgr.h"
#include "game/GameApp.h"
#include "game/GameButton.h"
#include "game/GameScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"
#include "game/PlayerProfile.h"
#include "game/ScreenHud.h"
#include "game/ShopCatalogue.h"
#include "game/StartLevelDlg.h"
#include "game/TextSceneCmd.h"
#include "game/WindowManager.h"
#include "platform/window/WindowMessages.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/imagelib/PictureWriter.h"
#include "widgets/WidgetManager.h"
#include "world/TLevelMgr.h"

namespace {

using Lumo::GameApp;

// The game, closing each tutorial hint that opens with Enter, as a player
// would.
class PlayedGame : public LumoTest::ObservedGame {
public:
    PlayedGame() : mPlayer(*this) {}

    bool Step() {
        mPlayer.CloseHint();
        return ObservedGame::Step();
    }
    template <typename Condition>
    bool StepUntil(Condition done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) {
                return true;
            }
            if (!Step()) {
                return false;
            }
        }
        return done();
    }
    // The sounds played plainly (neither panned nor at a volume of their
    // own) since the last call.
    std::vector<std::string> TakeSounds() {
        std::vector<std::string> sounds;
        for (size_t i = mSoundsFrom; i < mLog.size(); ++i) {
            const std::string what = LumoTest::WhatOf(mLog[i]);
            if (what.rfind("sound ", 0) == 0 && what.find(' ', 6) == std::string::npos) {
                sounds.push_back(what.substr(6));
            }
        }
        mSoundsFrom = mLog.size();
        return sounds;
    }
    void ClearSounds() { mSoundsFrom = mLog.size(); }

    LumoTest::GardenPlayer mPlayer;

private:
    size_t mSoundsFrom = 0;
};

// Draws the play screen with its HUD into a picture, written where the
// environment variable FENWOLD_HUD_SHOT says (for looking at it).
void SaveShot(GameApp& app, const char* suffix) {
    const char* prefix = std::getenv("FENWOLD_HUD_SHOT");
    if (prefix == nullptr) {
        return;
    }
    Lumo::MemoryImage picture;
    picture.SetSize(800, 600);
    Lumo::Graphics g(&picture);
    Lumo::PassFlags flags = app.mWidgetManager->GetFlagsMod();
    app.GetGameScreen()->DrawTree(flags, g);
    ImageLib::Image out;
    ASSERT_TRUE(out.Allocate(800, 600));
    const uint32_t* pixels = picture.AccessPixels();
    for (int i = 0; i < 800 * 600; ++i) {
        out.GetPixels()[i] = pixels[i] | 0xFF000000u;
    }
    EXPECT_TRUE(ImageLib::SavePng(std::string(prefix) + suffix + ".png", out));
}

TEST(HudPlayRunTest, ThreeQuickHarvestsPayTheHarvestingComboIntoTheTodayBar) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    Lumo::ShopItem fertilizer;
    fertilizer.name = "manure_1";
    fertilizer.type = 4;
    fertilizer.level = 0;
    Lumo::PlayerProfile::GetInstance().mGardenTools[fertilizer.type] = fertilizer;
    auto app = std::make_unique<PlayedGame>();
    app->StartUp();

    ASSERT_TRUE(app->StepUntil([&] { return app->Shows(app->GetMainMenuScreen()); }, 200000));
    app->EndScreen(2);
    ASSERT_TRUE(app->StepUntil([&] { return app->Shows(app->GetMapScreen()); }, 200000));
    // The player bought the first fertilizer: 45 s cool-down, 15 s effect.
    Lumo::ConfigMgr shops;
    shops.Load();
    ASSERT_NE(Lumo::ConfigMgr::CurrentGameShop(), nullptr);
    Lumo::ShopCatalogue* gameShop = Lumo::ConfigMgr::CurrentGameShop();
    ASSERT_TRUE(gameShop->FindItem("manure_1") != nullptr ||
                gameShop->UnlockItemByName("manure_1"));
    app->GetMapScreen()->SetChosenLevel(2);
    app->EndScreen(3);
    Lumo::GameScreen* screen = app->GetGameScreen();
    ASSERT_TRUE(app->StepUntil([&] { return app->Shows(screen); }, 200000));
    auto* hud = dynamic_cast<Lumo::ScreenHud*>(screen->GetHud());
    auto* combos = dynamic_cast<Lumo::ScreenCombos*>(screen->GetCombos());
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(combos, nullptr);
    EXPECT_EQ(screen->GetStats().levelGlobalId, 2);
    EXPECT_TRUE(screen->HasChild(&hud->GetWidget()));
    // The start window is open and stands the level still; its OK closes it
    // once it has grown in.
    Lumo::StartLevelDlg* start = nullptr;
    ASSERT_TRUE(app->StepUntil(
        [&] {
            start = dynamic_cast<Lumo::StartLevelDlg*>(
                app->GetWindowManager()->FindOpenWindow("StartLevelWindow"));
            return start != nullptr && start->IsAppearComplete();
        },
        20000));
    app->mPlayer.ClickOn(*start->GetOkButton());
    // The start window and every hint stand the level still; Enter closes
    // each of them.
    int sincePress = 0;
    const auto closeWindows = [&] {
        if (screen->IsPaused() && ++sincePress % 200 == 0) {
            app->mPlayer.Key(13);
        }
    };
    ASSERT_TRUE(app->StepUntil(
        [&] {
            closeWindows();
            return !screen->IsPaused() && screen->GetStats().elapsed > 0.5f;
        },
        200000));

    // Three harvests at the foot of the first tree, 0.3 s apart.
    Lumo::titem* tree = screen->GetLevelMgr()->GetRoots().front();
    const int before = screen->GetStats().todayScore;
    app->ClearSounds();
    const auto runLevel = [&](float seconds) {
        const float until = screen->GetStats().elapsed + seconds;
        return app->StepUntil(
            [&] {
                closeWindows();
                return screen->GetStats().elapsed >= until;
            },
            200000);
    };
    for (int i = 0; i < 3; ++i) {
        combos->GetComboMgr().OnFruitHarvested(tree);
        ASSERT_TRUE(runLevel(0.3f));
    }
    EXPECT_EQ(app->TakeSounds(), std::vector<std::string>{"SOUND_combo"});
    const auto* text = dynamic_cast<const Lumo::TextSceneCmd*>(combos->GetComboMgr().Front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextName(), "harvesting");
    EXPECT_NE(text->GetScene(), nullptr);
    SaveShot(*app, "_combo");
    EXPECT_EQ(screen->GetStats().todayScore, before);
    // Started at the third harvest, the text has flown 0.3 s so far.
    const float started = screen->GetStats().elapsed - 0.3f;
    ASSERT_TRUE(app->StepUntil(
        [&] {
            closeWindows();
            return screen->GetStats().todayScore == before + 15;
        },
        200000));
    EXPECT_NEAR(screen->GetStats().elapsed - started, 1.0f, 0.06f);
    ASSERT_TRUE(runLevel(0.05f));
    EXPECT_EQ(hud->GetHud().GetTodayBar()->GetValue(), before + 15);
    EXPECT_TRUE(combos->IsEmpty());
    SaveShot(*app, "_after");

    // The fertilizer: shown with the shop's times, used by a click, ready
    // again after its cool-down.
    Lumo::TimerButton* button = hud->GetHud().GetFertilizerButton();
    EXPECT_TRUE(button->mVisible);
    EXPECT_FALSE(hud->GetHud().GetAntiParasiteButton()->mVisible);
    EXPECT_FLOAT_EQ(button->GetCoolDown(), 45.0f);
    EXPECT_FLOAT_EQ(button->GetEffectTime(), 15.0f);
    const Lumo::Rect place = button->GetRect();
    app->mPlayer.Click(place.mX + place.mWidth / 2, place.mY + place.mHeight / 2);
    ASSERT_TRUE(runLevel(0.1f));
    EXPECT_TRUE(button->mDisabled);
    app->ClearSounds();
    const float used = screen->GetStats().elapsed;
    // A whole update per step: the cool-down takes 4500 of them.
    app->mStepMs = 10;
    ASSERT_TRUE(app->StepUntil(
        [&] {
            closeWindows();
            return !button->mDisabled;
        },
        2000000));
    EXPECT_NEAR(screen->GetStats().elapsed - used, 45.0f, 0.2f);
    EXPECT_EQ(app->TakeSounds(), std::vector<std::string>{"SOUND_spray_or_manure_full"});
    app->Finish();
}

}  // namespace
