// The HUD and the combo texts on the real play screen: the whole game runs
// headless from the sample data on a fake clock. A player "Tester" who has
// won the first two levels and owns a fertilizer plays level 3 (global id
// 2): picking each fruit as it ripens, three harvests inside two seconds
// fire a combo word ("harvesting", or "excellent" when the harvest also ends
// a longer streak), whose bonus joins today's score about a second later and
// shows in the today bar, and the first combo's hint points at the fruit. The fertilizer button is
// used and is ready again after the shop's cool-down. Run twice, the script
// logs the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TempDir.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/HintDlg.h"
#include "game/hud/TextSceneCmd.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/play/ScreenHud.h"
#include "game/profile/PlayerProfile.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "platform/window/WindowMessages.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/imagelib/PictureWriter.h"
#include "widgets/WidgetManager.h"
#include "world/level/TLevelMgr.h"

namespace {

using Lumo::GameApp;

// The game with its scripted player and the sounds it played lately.
class PlayedGame : public LumoTest::ObservedGame {
public:
    PlayedGame() : mPlayer(*this) {}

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

// A player who has won the first two levels and bought the first
// fertilizer, with hints on; nothing else.
const char* const kTesterProfile = R"(<player minigame_record="0">
  <props ws="0" fs="0" show_hints="1" music="0.5" sound="0.5"/>
  <garden must_buy="-1" buyed=""/>
  <garden_tools><upgrade img_id="manure_1" up_type="4" up_level="0" purp="2"/></garden_tools>
  <levels><level id="0" score="250" trees="0,1"/><level id="1" score="260" trees="0,1"/></levels>
  <stat money="50" exp_lvl="0"/>
  <shop map="" game="manure_1"/>
</player>)";

// The text of the last log line that begins with the prefix after its
// update count, and that update; -1 when none.
int LastLine(const std::vector<std::string>& log, const std::string& prefix, std::string& what) {
    for (auto line = log.rbegin(); line != log.rend(); ++line) {
        if (LumoTest::WhatOf(*line).rfind(prefix, 0) == 0) {
            what = LumoTest::WhatOf(*line);
            return std::stoi(*line);
        }
    }
    return -1;
}

void PlayComboAndFertilizer(std::vector<std::string>& log) {
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    LumoTest::WriteFile(home.ProfileFile("Tester"), kTesterProfile);
    auto app = std::make_unique<PlayedGame>();
    app->mStepMs = 10;
    app->StartUp();
    ASSERT_TRUE(app->StepUntil([&] { return app->Shows(app->GetMainMenuScreen()); }, 200000));
    ASSERT_TRUE(Lumo::PlayerProfile::GetInstance().Load(L"Tester"));
    app->OnMainMenuButton(0);
    ASSERT_TRUE(app->StepUntil([&] { return app->Shows(app->GetMapScreen()); }, 200000));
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
    // The start page's OK once it has grown in; every hint is read and closed
    // with Enter, a quarter second after it opened.
    ASSERT_TRUE(app->StepUntil([&] { return app->mPlayer.PressStartPageOk(); }, 20000));
    // The page's close sends the today bar's drawing up to (30, 8), from
    // where it glides back to its place within half a second.
    Lumo::ScoreBar* today = hud->GetHud().GetTodayBar();
    const auto todayAt = [today](float x, float y) {
        return today->GetDrawingOffset().x == x && today->GetDrawingOffset().y == y;
    };
    ASSERT_TRUE(app->StepUntil([&] { return !todayAt(5, 38); }, 100));
    EXPECT_GT(today->GetDrawingOffset().x, 25.0f);
    EXPECT_LT(today->GetDrawingOffset().y, 13.0f);
    EXPECT_TRUE(app->StepUntil([&] { return todayAt(5, 38); }, 50));
    // Each hint note is read for a moment (its text and where it points at
    // are kept) and closed with Enter.
    struct Note {
        std::string what;
        Lumo::LumoVector2 target;
    };
    std::vector<Note> notes;
    const Lumo::HintDlg* lastNote = nullptr;
    // The fertilizer button, and the level's time when it was used and when
    // it was ready again.
    Lumo::TimerButton* button = hud->GetHud().GetFertilizerButton();
    float usedAt = -1.0f;
    float readyAt = -1.0f;
    const auto tend = [&] {
        if (usedAt >= 0.0f && readyAt < 0.0f && !button->mDisabled) {
            readyAt = screen->GetStats().elapsed;
        }
        auto* note = dynamic_cast<Lumo::HintDlg*>(app->FindDialog(Lumo::HintDlg::kDialogId));
        if (note != nullptr && note != lastNote) {
            Note seen{"", note->GetTarget()};
            LastLine(app->mLog, "hint ", seen.what);
            notes.push_back(seen);
        }
        lastNote = note;
        if (app->mUpdateCount % 25 == 0) {
            app->mPlayer.CloseHint();
        }
    };
    const auto runUpdates = [&](int updates) {
        const int until = app->mUpdateCount + updates;
        return app->StepUntil(
            [&] {
                tend();
                return app->mUpdateCount >= until;
            },
            200000);
    };
    // The level runs with no hint open or waiting.
    const auto quiet = [&] {
        return !screen->IsPaused() && screen->GetTutorial()->IsEmpty() &&
               app->FindDialog(Lumo::HintDlg::kDialogId) == nullptr;
    };
    ASSERT_TRUE(app->StepUntil(
        [&] {
            tend();
            return quiet();
        },
        20000));

    // The fertilizer, shown with the shop's times, is used by a click; its
    // cool-down runs while the garden grows.
    const Lumo::ShopItem* fertilizer = Lumo::ConfigMgr::CurrentGameShop()->FindItem("manure_1");
    ASSERT_NE(fertilizer, nullptr);
    EXPECT_TRUE(button->mVisible);
    EXPECT_FALSE(hud->GetHud().GetAntiParasiteButton()->mVisible);
    EXPECT_FLOAT_EQ(button->GetCoolDown(), fertilizer->Effect(Lumo::ShopItem::kTimeMax));
    EXPECT_FLOAT_EQ(button->GetEffectTime(), fertilizer->Effect(Lumo::ShopItem::kEffectTime));
    const Lumo::Rect place = button->GetRect();
    app->ClearSounds();
    app->mPlayer.MoveTo(place.mX + place.mWidth / 2, place.mY + place.mHeight / 2);
    ASSERT_TRUE(runUpdates(2));
    app->mPlayer.Click(place.mX + place.mWidth / 2, place.mY + place.mHeight / 2);
    ASSERT_TRUE(runUpdates(2));
    EXPECT_TRUE(button->mDisabled);
    const std::vector<std::string> used = app->TakeSounds();
    EXPECT_NE(std::find(used.begin(), used.end(), "SOUND_activation_manure"), used.end());
    usedAt = screen->GetStats().elapsed;
    // The player tends the garden and picks each fruit as it ripens, until
    // three harvests within two seconds make a combo: "harvesting" (15), or,
    // when the same harvest also ends the streak of five in four seconds,
    // "excellent" (25), which cuts "harvesting" short and pays it at once.
    ASSERT_TRUE(app->StepUntil(
        [&] {
            tend();
            app->mPlayer.Garden();
            return LumoTest::CountLines(app->mLog, "sound SOUND_combo") > 0;
        },
        200000));
    const Lumo::Point fruit = app->mPlayer.LastClick();
    const float lastHarvest = screen->GetStats().elapsed;
    const int words = LumoTest::CountLines(app->mLog, "sound SOUND_combo");
    ASSERT_TRUE(words == 1 || words == 2);
    const std::string word = words == 1 ? "harvesting" : "excellent";
    const int flying = words == 1 ? 15 : 25;
    const auto* text = dynamic_cast<const Lumo::TextSceneCmd*>(combos->GetComboMgr().Front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextName(), word);
    app->Log("text " + text->GetTextName());
    // The text's scene is made when the combo queue starts it.
    ASSERT_TRUE(app->StepUntil(
        [&] {
            tend();
            return combos->GetComboMgr().Front() != text || text->GetScene() != nullptr;
        },
        20000));
    ASSERT_EQ(combos->GetComboMgr().Front(), text);
    EXPECT_NE(text->GetScene(), nullptr);
    SaveShot(*app, "_combo");
    const int before = screen->GetStats().todayScore;
    ASSERT_TRUE(app->StepUntil(
        [&] {
            tend();
            return screen->GetStats().todayScore != before;
        },
        20000));
    EXPECT_EQ(screen->GetStats().todayScore, before + flying);
    // About a second of the level's clock after the third harvest.
    EXPECT_NEAR(screen->GetStats().elapsed - lastHarvest, 1.0f, 0.06f);
    ASSERT_TRUE(runUpdates(5));
    EXPECT_EQ(hud->GetHud().GetTodayBar()->GetValue(), before + flying);
    EXPECT_TRUE(combos->IsEmpty());
    SaveShot(*app, "_after");
    // The first combo's hint points at the fruit it was made with.
    ASSERT_TRUE(app->StepUntil(
        [&] {
            tend();
            return Lumo::PlayerProfile::GetInstance().IsHintShown(235);
        },
        20000));
    const auto combo = std::find_if(notes.begin(), notes.end(),
                                    [](const Note& note) { return note.what == "hint 235"; });
    ASSERT_NE(combo, notes.end());
    EXPECT_NEAR(combo->target.x, static_cast<float>(fruit.mX), 2.0f);
    EXPECT_NEAR(combo->target.y, static_cast<float>(fruit.mY), 2.0f);
    // The fertilizer is ready again after its cool-down, with its sound.
    ASSERT_TRUE(app->StepUntil(
        [&] {
            tend();
            return readyAt >= 0.0f;
        },
        200000));
    EXPECT_NEAR(readyAt - usedAt, button->GetCoolDown(), 0.2f);
    EXPECT_EQ(LumoTest::CountLines(app->mLog, "sound SOUND_spray_or_manure_full"), 1);
    log = app->Finish();
}

TEST(HudPlayRunTest, ThreeQuickHarvestsPayTheHarvestingComboAndTheFertilizerCoolsDown) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    std::vector<std::string> first;
    PlayComboAndFertilizer(first);
    if (HasFatalFailure()) {
        return;
    }
    std::vector<std::string> second;
    PlayComboAndFertilizer(second);
    EXPECT_TRUE(LumoTest::SameLog(first, second));
}

}  // namespace
