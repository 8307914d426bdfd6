// The in-game menu pauses the level through the real screens: while it is
// up the level's clock stands, and the falling leaves hang where they were,
// frozen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "game/play/FallingItems.h"
#include "game/play/GameScreen.h"
#include "game/toolkit/WindowManager.h"
#include "world/items/TFallItem.h"

namespace {

using LumoTest::ObservedGame;

// One look at the paused level: the level's clock and one text per falling leaf, so two looks
// compare with plain equality.
struct Sighting {
    float elapsed = 0.0f;
    std::vector<std::string> leaves;
    bool allFrozen = true;
};

// Each leaf's text holds its position and alpha as printed by std::to_string (six decimals), so
// any movement or fade that shows at that precision breaks equality with an earlier look.
Sighting Look(Lumo::GameScreen& play) {
    Sighting seen;
    seen.elapsed = play.GetStats().elapsed;
    for (Lumo::tfall_itm* item : play.GetFallingItems()->GetItems()) {
        const Lumo::LumoVector2 at = item->get_world_position_2d();
        seen.leaves.push_back(std::to_string(at.x) + "," + std::to_string(at.y) + " alpha " +
                              std::to_string(item->get_alpha()));
        // Stays true when there are no leaves, so it only means something beside a non-empty leaf
        // list.
        seen.allFrozen = seen.allFrozen && item->is_frozen();
    }
    return seen;
}

TEST(PauseRunCheckTest, TheInGameMenuStopsTheClockAndTheFallingLeaves) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    ObservedGame app;
    app.StartUp();
    LumoTest::GardenPlayer player(app);
    LumoTest::WayToLevel way(app, 0);
    Lumo::GameScreen* play = app.GetGameScreen();
    int escapedAt = -1;
    Sighting atOpen;
    bool checked = false;
    for (int step = 0; step < 200000 && app.Step() && !checked; ++step) {
        way.Look();
        // Every update before the level runs on the shown play screen is skipped, and so is any
        // later update where that no longer holds.
        if (!app.Shows(play) || play->GetLevelState() != Lumo::GameScreen::kLevelRunning) {
            continue;
        }
        player.AnswerStartPageNotice();
        if (escapedAt < 0) {
            // The player tends the level until leaves fall, then presses Escape.
            player.Garden();
            if (!play->GetFallingItems()->GetItems().empty() && play->GetStats().elapsed > 5.0f &&
                !play->IsPaused()) {
                player.Key(27);
                escapedAt = app.mUpdateCount;
            }
            continue;
        }
        if (app.GetWindowManager()->FindOpenWindow("InGameMenu") == nullptr) {
            continue;
        }
        // The first look comes at the first update on which the in-game menu is found open after
        // Escape.
        if (atOpen.leaves.empty()) {
            atOpen = Look(*play);
        } else if (app.mUpdateCount >= escapedAt + 300) {
            const Sighting later = Look(*play);
            EXPECT_EQ(later.elapsed, atOpen.elapsed);
            EXPECT_EQ(later.leaves, atOpen.leaves);
            EXPECT_TRUE(later.allFrozen);
            checked = true;
        }
    }
    // Fails when the step cap or a failed Step ends the loop before the two looks are compared.
    EXPECT_TRUE(checked);
}

}  // namespace
