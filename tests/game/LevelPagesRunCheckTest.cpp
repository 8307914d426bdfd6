// The pages around a level in the whole game, headless: a new player
// "Tester" plays the first level from its start page (the level's line and
// target, the garden dimmed behind) until its time runs out; the statistic
// window counts up to the total the profile keeps, and its map button leads
// to the map. On the next level the start page's game-shop button opens the
// shop, where a purchase puts the device into the level. The run is recorded
// as a demo and replayed; both runs must log the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/ConfigMgr.h"
#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/LevelTasks.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"
#include "game/PlayerProfile.h"
#include "game/ScreenHud.h"
#include "game/ShopCatalogue.h"
#include "game/ShopScreen.h"
#include "game/StartLevelDlg.h"
#include "game/StatisticWindow.h"
#include "game/TextMgr.h"
#include "game/TextSceneCmd.h"
#include "game/WindowManager.h"
#include "widgets/gui/Label.h"
#include "world/TItemUpgrade.h"
#include "world/TLevelMgr.h"
#include "world/WorldText.h"

namespace {

using Lumo::GameApp;
using LumoTest::DemoMode;
using LumoTest::ObservedGame;

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The words of a text with single blanks between them.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    std::string out;
    while (in >> word) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The page and item of the game shop the player buys: a watering device
// when one may be bought, else the first item that may.
bool ChooseGameItem(const Lumo::ShopScreen& shop, int& page, int& item) {
    const Lumo::ShopCatalogue* catalogue = Lumo::ConfigMgr::CurrentGameShop();
    bool found = false;
    for (int p = 0; catalogue != nullptr && p < catalogue->GetPageCount(); ++p) {
        const int shown =
            std::min(catalogue->GetPageItemCount(p), static_cast<int>(shop.GetSlots().size()));
        for (int i = 0; i < shown; ++i) {
            const Lumo::ShopItem* candidate = catalogue->GetItem(p, i);
            if (candidate == nullptr || !shop.IsAvailable(*candidate)) {
                continue;
            }
            if (!found || (candidate->type == 0 && catalogue->GetItem(page, item)->type != 0)) {
                page = p;
                item = i;
                found = true;
            }
        }
    }
    return found;
}

// The shop names of the devices standing (drawn) in the level.
std::string DevicesInLevel(Lumo::GameScreen& screen) {
    std::vector<Lumo::titem*> items;
    for (Lumo::titem* root : screen.GetLevelMgr()->GetRoots()) {
        Lumo::titem::collect_by_item_type(root, Lumo::titem_templ::kUpgrade, items);
    }
    std::string names;
    for (Lumo::titem* each : items) {
        auto* device = static_cast<Lumo::titem_upgrade*>(each);
        const Lumo::ShopItem& item = device->get_shop_item();
        if (item.purp == 2 && device->get_draw_scale().x > 0.0f) {
            names += (names.empty() ? "" : ",") + item.name;
        }
    }
    return names.empty() ? "none" : names;
}

// What the run adds to the game's own log: the start page's text, the
// brightness when it settles at the page's 0.7 or back at 1, the level's
// state with its total, the words the combo manager shows and, once the
// statistic window has counted, its total beside the one the profile keeps.
class PagesWatch {
public:
    explicit PagesWatch(ObservedGame& game) : mGame(game) {}

    void Look() {
        Lumo::GameScreen* play = mGame.GetGameScreen();
        if (!mGame.Shows(play)) {
            mStartPage = nullptr;
            return;
        }
        Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
        if (start != nullptr && start != mStartPage) {
            std::string lines;
            for (Lumo::GUI::Control* child : start->GetChildControls()) {
                if (dynamic_cast<Lumo::GUI::Label*>(child) != nullptr) {
                    lines += Narrow(child->GetText()) + " ";
                }
            }
            mPage = Words(lines);
            mGame.Log("page " + mPage);
        }
        mStartPage = start;
        char brightness[16];
        std::snprintf(brightness, sizeof brightness, "%.2f", play->GetBrightnessFactor());
        if ((std::string(brightness) == "0.70" || std::string(brightness) == "1.00") &&
            brightness != mBrightness) {
            mBrightness = brightness;
            mGame.Log(std::string("brightness ") + brightness);
        }
        if (play->GetLevelState() != mState) {
            mState = play->GetLevelState();
            mGame.Log("state " + std::to_string(mState) + " total " +
                      std::to_string(play->GetStats().total));
        }
        std::string front;
        if (auto* combos = dynamic_cast<Lumo::ScreenCombos*>(play->GetCombos())) {
            if (auto* text =
                    dynamic_cast<const Lumo::TextSceneCmd*>(combos->GetComboMgr().Front())) {
                front = text->GetTextName();
            }
        }
        if (front != mFrontText && !front.empty()) {
            mGame.Log("text " + front);
        }
        mFrontText = front;
        auto* statistic = dynamic_cast<Lumo::StatisticWindow*>(
            mGame.GetWindowManager()->FindOpenWindow("Statistic"));
        if (statistic != nullptr && mCounted.empty() && statistic->IsAppearComplete() &&
            !statistic->IsCounting() && !statistic->IsRevealing() &&
            Narrow(statistic->GetTotalLabel()->GetText()) != "..") {
            mCounted = Narrow(statistic->GetTotalLabel()->GetText());
            const Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
            const auto record = profile.mLevelRecords.find(play->GetStats().levelGlobalId);
            mGame.Log("counted " + mCounted + " stored " +
                      (record != profile.mLevelRecords.end()
                           ? "$" + Lumo::IntToGroupedString(record->second.total)
                           : std::string("none")));
        }
    }
    bool Counted() const { return !mCounted.empty(); }
    const std::string& Page() const { return mPage; }
    const std::string& Brightness() const { return mBrightness; }

private:
    ObservedGame& mGame;
    Lumo::StartLevelDlg* mStartPage = nullptr;
    std::string mPage;
    std::string mBrightness;
    int mState = -1;
    std::string mFrontText;
    std::string mCounted;
};

std::vector<std::string> RunPages(DemoMode mode, const std::filesystem::path& demo) {
    const bool record = mode == DemoMode::kRecord;
    ObservedGame game(LumoTest::DemoSwitches(mode, demo));
    game.StartUp();
    LumoTest::GardenPlayer player(game);
    PagesWatch watch(game);
    Lumo::GameScreen* play = game.GetGameScreen();
    Lumo::MapScreen* map = game.GetMapScreen();
    const auto step = [&] {
        const bool running = game.Step();
        watch.Look();
        return running;
    };
    // The player acts every quarter second, so that what a click caused has
    // shown first; the replay gets every click from the demo.
    int actedAt = -1;
    const auto act = [&](auto verb) {
        if (record && game.mUpdateCount % 25 == 0 && game.mUpdateCount != actedAt) {
            actedAt = game.mUpdateCount;
            if (!player.CloseHint()) {
                verb();
            }
        }
    };
    const auto runUntil = [&](auto done) {
        for (int i = 0; i < 2000000; ++i) {
            if (done()) {
                return true;
            }
            if (!step()) {
                return false;
            }
        }
        return false;
    };

    EXPECT_TRUE(runUntil([&] { return game.Shows(game.GetMainMenuScreen()); }));
    // A new player: the profile starts from the defaults.
    EXPECT_TRUE(Lumo::PlayerProfile::GetInstance().Load(L"Tester"));
    game.OnMainMenuButton(0);
    EXPECT_TRUE(runUntil([&] { return game.Shows(map); }));
    map->SetChosenLevel(0);
    game.EndScreen(GameApp::kMapScreen);

    // The first level: its page dims the garden, OK starts the clock, and the
    // player tends the garden until the time is up.
    EXPECT_TRUE(runUntil([&] {
        act([&] {
            if (watch.Brightness() == "0.70") {
                player.PressStartPageOk();
            }
        });
        return game.Shows(play) && LumoTest::OpenStartPage() == nullptr &&
               play->GetStats().elapsed > 0.0f;
    }));
    // The page told the level's line and its target.
    const std::string line = Words(Narrow(game.GetText("IDS_SLDLG_1")));
    EXPECT_FALSE(line.empty());
    EXPECT_NE(watch.Page().find(line), std::string::npos) << watch.Page();
    EXPECT_NE(watch.Page().find(Lumo::IntToGroupedString(play->CurrentTask().score)),
              std::string::npos)
        << watch.Page();
    EXPECT_TRUE(runUntil([&] {
        if (record) {
            player.Garden();
        }
        return play->GetLevelState() != Lumo::GameScreen::kLevelRunning;
    }));
    EXPECT_TRUE(runUntil([&] {
        act([&] {
            if (watch.Counted()) {
                player.ClickStatisticMapButton();
            }
        });
        return !game.Shows(play) && game.Shows(map);
    }));

    // The next level: its page's game-shop button opens the shop, and the
    // player buys what the first win pays for.
    map->SetChosenLevel(1);
    game.EndScreen(GameApp::kMapScreen);
    EXPECT_TRUE(runUntil([&] {
        act([&] { player.ClickStartPageShopButton(); });
        Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
        return start != nullptr && play->HasChild(start->GetGameShop());
    }));
    int page = 0;
    int item = 0;
    Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
    EXPECT_TRUE(ChooseGameItem(*start->GetGameShop(), page, item));
    const Lumo::ShopItem* chosen = Lumo::ConfigMgr::CurrentGameShop()->GetItem(page, item);
    game.Log("devices " + DevicesInLevel(*play));
    game.Log("buy " + chosen->name + " cost " + std::to_string(chosen->cost));
    EXPECT_TRUE(runUntil([&] {
        act([&] { player.BuyInGameShop(page, item); });
        return !play->HasChild(start->GetGameShop());
    }));
    game.Log("devices " + DevicesInLevel(*play));
    return game.Finish();
}

// The update of the first line after the given update whose text begins
// with the prefix, and its text; -1 when there is none.
int Find(const std::vector<std::string>& log, const std::string& prefix, int after,
         std::string* what = nullptr) {
    for (const std::string& line : log) {
        const int update = std::stoi(line);
        if (update >= after && LumoTest::WhatOf(line).rfind(prefix, 0) == 0) {
            if (what != nullptr) {
                *what = LumoTest::WhatOf(line);
            }
            return update;
        }
    }
    return -1;
}

// Disabled until the script answers the statistics' notice of new garden items
// (the first win now unlocks a garden bed) and steps at 10 ms: at 1 ms it runs too long for CI.
TEST(LevelPagesRunCheckTest, DISABLED_StartPageStatisticAndGameShopAroundTheFirstTwoLevels) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const std::filesystem::path demo = home / "pages.dmo";
    const std::vector<std::string> log = RunPages(DemoMode::kRecord, demo);
    SCOPED_TRACE(LumoTest::Joined(log));
    ASSERT_EQ(LumoTest::WhatOf(log.back()), "done");

    // The first page dims the garden to 0.7 while it is up; OK closes it and
    // the garden is bright again 0.3 s later.
    const int page = Find(log, "window StartLevelWindow", 0);
    ASSERT_GE(page, 0);
    const int closed = Find(log, "window StartLevelWindow closed", page);
    ASSERT_GT(closed, page);
    const int dimmed = Find(log, "brightness 0.70", page);
    EXPECT_GT(dimmed, page);
    EXPECT_LT(dimmed, closed);
    EXPECT_NEAR(Find(log, "brightness 1.00", closed) - closed, 30, 2);

    // The time runs out on a won level; "level_complete" shows before the
    // statistic window, which counts up to the total the profile stores.
    std::string state;
    const int end = Find(log, "state 2", closed, &state);
    ASSERT_GT(end, closed);
    EXPECT_GT(Find(log, "text level_complete", end), 0);
    const int statistic = Find(log, "window Statistic", end);
    ASSERT_GT(statistic, end);
    std::string counted;
    ASSERT_GT(Find(log, "counted ", statistic, &counted), statistic);
    const std::string total = counted.substr(8, counted.find(' ', 8) - 8);
    EXPECT_EQ(counted, "counted " + total + " stored " + total);
    EXPECT_EQ(state, "state 2 total " + total.substr(1));
    // The map button leads to the map.
    const int back = Find(log, "window Statistic closed", statistic);
    ASSERT_GT(back, statistic);
    EXPECT_GT(Find(log, "start 3", back), back);

    // The next level's game shop: a purchase takes its cost and the device
    // stands in the level.
    std::string bought;
    const int buy = Find(log, "buy ", back, &bought);
    ASSERT_GT(buy, back);
    EXPECT_GT(Find(log, "sound SOUND_magazine_appearance", back), back);
    const std::string name = bought.substr(4, bought.find(' ', 4) - 4);
    const int cost = std::stoi(bought.substr(bought.rfind(' ') + 1));
    std::string moneyBefore;
    std::string moneyAfter;
    Find(log, "money ", end, &moneyBefore);
    Find(log, "money ", buy, &moneyAfter);
    EXPECT_EQ(std::stoi(moneyAfter.substr(6)), std::stoi(moneyBefore.substr(6)) - cost);
    std::string devicesBefore;
    std::string devicesAfter;
    Find(log, "devices ", back, &devicesBefore);
    Find(log, "devices ", buy + 1, &devicesAfter);
    EXPECT_EQ(devicesBefore.find(name), std::string::npos);
    EXPECT_NE(devicesAfter.find(name), std::string::npos);

    // The replay starts from the home the recording started from.
    home.Clear();
    home.AddPlayer("Ann");
    const std::vector<std::string> replayed = RunPages(DemoMode::kPlay, demo);
    EXPECT_TRUE(LumoTest::SameLog(log, replayed));
}

}  // namespace
