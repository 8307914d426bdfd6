#include "FirstLevelPlayThrough.h"

#include <cstdio>
#include <cstdlib>

#include "StartPageSupport.h"
#include "game/hints/HintDlg.h"
#include "game/hints/TutorialHandler.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/map/Comix.h"
#include "game/map/MapButton.h"
#include "game/map/MapScreen.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MovingButtonWidget.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"
#include "game/toolkit/WindowManager.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace LumoTest {

namespace {

bool IsOpen(ObservedGame& game, const char* window) {
    return game.GetWindowManager()->FindOpenWindow(window) != nullptr;
}

// The main menu stands still: no button on its way, so a click is taken.
bool MenuResting(ObservedGame& game) {
    Lumo::MainMenuScreen* menu = game.GetMainMenuScreen();
    return game.Shows(menu) && menu->GetPendingButton() == -1;
}

// The slot a player takes for the waiting item among those the map marks
// with an arrow; -1 when none is marked.
int OfferedSlot(const Lumo::MapScreen& map, const Lumo::ShopItem& waiting) {
    const Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    int firstMarked = -1;
    for (const Lumo::MapLayout::SlotPos& place : map.GetSlots()) {
        const Lumo::ShopItem* there = profile.FindGardenItem(place.id);
        if (there == nullptr) {
            continue;
        }
        if (there->purp == waiting.purp) {
            return place.id;
        }
        if (firstMarked == -1) {
            firstMarked = place.id;
        }
    }
    return firstMarked;
}

}  // namespace

void FirstLevelScript::Trace(const std::string& stage) const {
    if (std::getenv("FENWOLD_SCRIPT_TRACE") != nullptr) {
        std::fprintf(stderr, "%d %s\n", mGame.mUpdateCount, stage.c_str());
    }
}

Lumo::NewUpgradeDialog* FirstLevelScript::StatisticNotice() {
    Lumo::StatisticWindow* statistic = mGame.OpenStatistic();
    return statistic != nullptr ? statistic->GetNotice() : nullptr;
}

bool FirstLevelScript::Wait(int updates) {
    const int until = mGame.mUpdateCount + updates;
    return Reach("a pause of " + std::to_string(updates) + " updates",
                 [&] { return mGame.mUpdateCount >= until; });
}

bool FirstLevelScript::PlayToTheMapAfterTheWin() {
    Lumo::MainMenuScreen* menu = mGame.GetMainMenuScreen();
    // The first start of all asks for a name; the player window stays open
    // until a player is selected.
    if (!Reach(
            "the name window",
            [&] { return IsOpen(mGame, "SelectPlayerNameWindow") && !mGame.mInputHold.IsOn(); }) ||
        !Wait(40)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->EnterName("Tester");
    }
    if (!Reach("the named player", [&] { return !IsOpen(mGame, "SelectPlayerNameWindow"); }) ||
        !Wait(20)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->ClickOn(*menu->GetChangePlayer()->GetButtons()[Lumo::ChangePlayer::SELECT]);
    }
    if (!Reach("the closed player window",
               [&] { return MenuResting(mGame) && !menu->HasChild(menu->GetChangePlayer()); }) ||
        !Wait(20)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->ClickOn(*menu->GetMovingButton(Lumo::MainMenuScreen::PLAY));
    }
    // The map opens on the start comic: a click on the picture turns the
    // page, "next" closes it.
    Lumo::MapScreen* map = mGame.GetMapScreen();
    if (!Reach("the map with its start comic",
               [&] {
                   return mGame.Shows(map) && map->HasChild(map->GetComix()) &&
                          !mGame.mInputHold.IsOn() && mGame.mUpdateCount % 60 == 0;
               }) ||
        !Wait(1)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->Click(400, 300);
    }
    if (!Wait(3)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->ClickOn(*map->GetComix()->GetNextButton());
    }
    if (!Reach("the map after the comic", [&] { return !map->HasChild(map->GetComix()); }) ||
        !Wait(30)) {
        return false;
    }
    if (mHand != nullptr && !mHand->PickLand(0)) {
        ADD_FAILURE() << "land 0 has no point to click";
        return false;
    }
    Lumo::GameScreen* play = mGame.GetGameScreen();
    if (!Reach("the play screen", [&] { return mGame.Shows(play); })) {
        return false;
    }
    // The level: the start page, then harvests, plantings and hints until
    // the time is up.
    if (!Reach("the level's end", [&] {
            GardenPlayer(mGame).AnswerStartPageNotice();
            if (mHand != nullptr) {
                mHand->Garden();
            }
            return play->GetLevelState() != Lumo::GameScreen::kLevelRunning;
        })) {
        return false;
    }
    // The statistics window's map button, once the window has grown in.
    if (!Reach("the statistics window", [&] {
            return mHand != nullptr ? mHand->ClickStatisticMapButton() : IsOpen(mGame, "Statistic");
        })) {
        return false;
    }
    // A win that unlocks garden items first shows their notice instead of
    // the map; its OK leads on once the letter has zoomed in.
    Lumo::NewUpgradeDialog* notice = StatisticNotice();
    if (!Reach("the map or the new-upgrade notice",
               [&] { return mGame.Shows(map) || play->HasChild(notice); })) {
        return false;
    }
    if (play->HasChild(notice)) {
        if (!Reach("the notice grown in", [&] { return notice->GetZoom() >= 1.0; }) || !Wait(10)) {
            return false;
        }
        if (mHand != nullptr) {
            mHand->ClickOn(*notice->GetOkButton());
        }
    }
    return Reach("the map after the level", [&] { return mGame.Shows(map); }) &&
           Reach("the map at rest", [&] { return mGame.mUpdateCount % 60 == 0; }) && Wait(60);
}

bool FirstLevelScript::BuyAndPlaceTheBench(int& slot) {
    Lumo::MapScreen* map = mGame.GetMapScreen();
    Lumo::MapButton* shopButton = map->GetButton(Lumo::MapScreen::kShopButton);
    if (!Reach("the shop button", [&] { return !shopButton->mDisabled; })) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->ClickOn(*shopButton);
    }
    if (!Reach("the map shop", [&] { return map->IsShopShown(); }) || !Wait(30)) {
        return false;
    }
    const Lumo::ShopItem* chosen = map->GetShop()->GetSelectedShopItem();
    if (chosen == nullptr || chosen->name != "bench_1") {
        ADD_FAILURE() << "the map shop opens on " << (chosen ? chosen->name : "nothing");
        return false;
    }
    if (mHand != nullptr) {
        mHand->ClickOn(*map->GetShop()->GetBuyButton());
    }
    if (!Reach("the bench in hand", [&] { return map->GetPlacingItem() != nullptr; }) ||
        !Wait(10)) {
        return false;
    }
    // The map takes the bench only on a slot under the pointer while it holds
    // the focus: the install hint that the purchase brings is answered first.
    if (!Reach("the map ready for the bench",
               [&] {
                   return map->GetTutorial()->IsEmpty() &&
                          mGame.FindDialog(Lumo::HintDlg::kDialogId) == nullptr &&
                          mGame.mWidgetManager->mFocusWidget == map;
               }) ||
        !Wait(10)) {
        return false;
    }
    // The arrows mark the slots the map offers: those that hold an item. The
    // bench goes on one whose item has its purpose, else on the first marked.
    slot = OfferedSlot(*map, *map->GetPlacingItem());
    if (slot == -1) {
        ADD_FAILURE() << "the map offers no slot for the bench";
        return false;
    }
    if (mHand != nullptr) {
        for (const auto& place : map->GetSlots()) {
            if (place.id == slot) {
                mHand->Click(place.x, place.y);
            }
        }
    }
    return Reach("the bench set down", [&] { return map->GetPlacingItem() == nullptr; }) &&
           Reach("the hearts landed", [&] { return !map->IsHeartsFlying(); }) && Wait(30);
}

bool FirstLevelScript::LeaveThroughTheMainMenu() {
    Lumo::MapScreen* map = mGame.GetMapScreen();
    if (mHand != nullptr) {
        mHand->ClickOn(*map->GetButton(Lumo::MapScreen::kMenuButton));
    }
    if (!Reach("the question about the main menu",
               [&] { return IsOpen(mGame, "ExitToMainMenuMessage"); }) ||
        !Wait(30)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->AnswerMessage("ExitToMainMenuMessage", true);
    }
    if (!Reach("the main menu", [&] { return MenuResting(mGame); }) || !Wait(30)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->ClickOn(*mGame.GetMainMenuScreen()->GetMovingButton(Lumo::MainMenuScreen::QUIT));
    }
    if (!Reach("the quit question", [&] { return IsOpen(mGame, "QuitMessage"); }) || !Wait(30)) {
        return false;
    }
    if (mHand != nullptr) {
        mHand->AnswerMessage("QuitMessage", true);
    }
    return Reach("the end of the run", [&] { return static_cast<bool>(mGame.mShutdown); });
}

}  // namespace LumoTest
