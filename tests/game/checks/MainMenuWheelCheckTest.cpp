// The main menu's wheel under bursts of clicks, in the whole game headless:
// for twenty seconds of game time (longer, up to a minute, until the burst has
// hit the turning wheel and opened windows enough) the player clicks the
// wheel's buttons, the player button, the open scene, the windows' back
// buttons and "No" of the quit question at random update counts, mostly while
// the wheel is turning; like a player, it answers the quit question rather
// than click through it. After every update each slot holds one button, no
// two buttons share one, and the button in the chosen place is the one whose
// window is open. At the end the last question is answered "No", the windows
// close and the wheel rests with every button in its own slot and play at the
// top. It must hold for any seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameApp.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/Credits.h"
#include "game/menu/HowTo.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MovingButtonWidget.h"
#include "game/menu/Options.h"
#include "game/menu/Scores.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/GameWindow.h"
#include "game/toolkit/WindowManager.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/Control.h"

namespace {

using Lumo::MainMenuScreen;
using Lumo::MovingButtonWidget;

// A button within this distance of a slot stands in it.
constexpr int kNear = 9;
// The burst lasts twenty seconds at 100 updates a second, and longer (at most
// a minute) until it has clicked the turning wheel and opened windows enough.
constexpr int kBurstUpdates = 2000;
constexpr int kLongestBurstUpdates = 6000;
constexpr int kFloorOfClicksWhileTurning = 25;
constexpr int kFloorOfChoices = 2;

// The button of the window with the id among its children; null when none.
Lumo::ButtonWidget* ChildButton(Lumo::Widget& window, int id) {
    for (Lumo::Widget* child : window.mChildren) {
        auto* button = dynamic_cast<Lumo::ButtonWidget*>(child);
        if (button != nullptr && button->mId == id) {
            return button;
        }
    }
    return nullptr;
}

class WheelGame : public LumoTest::ObservedGame {
public:
    WheelGame() : mHand(*this) { mDrawOneIn = 20; }

    MainMenuScreen& Menu() { return *GetMainMenuScreen(); }
    bool Resting() { return Shows(GetMainMenuScreen()) && Menu().GetPendingButton() == -1; }
    bool OptionsShown() { return mWidgetManager->HasChild(GetOptions()); }
    bool QuitAsked() { return GetWindowManager()->FindOpenWindow("QuitMessage") != nullptr; }

    // The window of the menu a wheel button opens is shown.
    bool WindowOfShown(int id) {
        switch (id) {
            case MainMenuScreen::HOW_TO:
                return Menu().HasChild(Menu().GetHowTo());
            case MainMenuScreen::OPTIONS:
                return OptionsShown();
            case MainMenuScreen::SCORES:
                return Menu().HasChild(Menu().GetScores());
            case MainMenuScreen::CREDITS:
                return Menu().HasChild(Menu().GetCredits());
            default:
                return false;
        }
    }

    // "No" of the quit question, clicked: the question may not have the
    // keyboard, which the menu takes back with every click on it.
    void AnswerQuitNo() {
        Lumo::GameWindow* question = GetWindowManager()->FindOpenWindow("QuitMessage");
        if (question == nullptr) {
            return;
        }
        for (Lumo::Widget* child : static_cast<Lumo::GUI::Control*>(question)->mChildren) {
            auto* button = dynamic_cast<Lumo::GameButton*>(child);
            if (button != nullptr && button->GetText() == GetText("IDS_NO")) {
                mHand.ClickOn(*button);
            }
        }
    }

    // A click of the hurried player, who looks before clicking. The quit
    // question takes every click while it is up (the menu behind it does not
    // answer), and its "Yes" may stand where a wheel button was aimed at: the
    // player answers it "No" instead, once it has grown in and takes clicks,
    // and waits while it grows.
    void ClickAt(int x, int y) {
        const Lumo::GameWindow* question = GetWindowManager()->FindOpenWindow("QuitMessage");
        if (question == nullptr) {
            mHand.Click(x, y);
        } else if (question->IsAppearComplete()) {
            AnswerQuitNo();
        }
    }
    void ClickOn(const Lumo::Widget& widget) {
        const Lumo::Point at = widget.GetAbsolutePos();
        ClickAt(at.mX + widget.mWidth / 2, at.mY + widget.mHeight / 2);
    }

    LumoTest::GardenPlayer mHand;
};

bool HasChosenLook(const MovingButtonWidget& button) {
    return button.mButtonImage == Lumo::ResCatalog::button_08_norm.load();
}

bool Near(const MovingButtonWidget& button, const std::pair<int, int>& at) {
    return std::abs(button.mX - at.first) <= kNear && std::abs(button.mY - at.second) <= kNear;
}

// What must hold after every update: each button of the wheel heads for a
// slot of its own; one standing in its slot is there (or, chosen, in the
// chosen place with the first slot kept for it); the chosen button's window
// is the open one; a resting wheel fills every slot once.
void CheckWheel(WheelGame& app, const std::string& when) {
    SCOPED_TRACE(when);
    MainMenuScreen& menu = app.Menu();
    ASSERT_EQ(menu.CountMovingButtons(), MainMenuScreen::kWheelButtons);
    const MovingButtonWidget::Slots& slots = menu.GetSlots();
    std::set<int> targets;
    std::vector<int> standing(MainMenuScreen::kWheelButtons, 0);
    int chosen = -1;
    bool settled = true;
    for (int id = 0; id < MainMenuScreen::kWheelButtons; ++id) {
        const MovingButtonWidget& button = *menu.GetMovingButton(id);
        const int target = button.mTargetSlot;
        EXPECT_TRUE(targets.insert(target).second) << "two buttons head for slot " << target;
        if (HasChosenLook(button)) {
            EXPECT_EQ(chosen, -1) << "buttons " << chosen << " and " << id << " are both chosen";
            chosen = id;
            EXPECT_EQ(button.mX, MainMenuScreen::kChosenX) << "chosen button " << id;
            EXPECT_EQ(button.mY, MainMenuScreen::kChosenY) << "chosen button " << id;
            EXPECT_EQ(button.mReachedSlot, 0) << "chosen button " << id;
            EXPECT_EQ(target, 0) << "chosen button " << id;
            ++standing[0];
            continue;
        }
        if (button.mReachedSlot != button.mTargetSlot) {
            settled = false;
            continue;
        }
        ASSERT_GE(target, 0);
        ASSERT_LT(static_cast<size_t>(target), slots.size());
        EXPECT_TRUE(Near(button, slots[static_cast<size_t>(target)]))
            << "button " << id << " stands at (" << button.mX << ", " << button.mY
            << ") and claims slot " << target;
        if (target < MainMenuScreen::kWheelButtons) {
            ++standing[static_cast<size_t>(target)];
        }
    }
    if (chosen != -1) {
        EXPECT_TRUE(app.WindowOfShown(chosen))
            << "button " << chosen << " is chosen without its window";
        EXPECT_FALSE(menu.HasChild(menu.GetChangePlayer())) << "button " << chosen << " is chosen";
        EXPECT_TRUE(menu.IsWindowOpen());
    }
    if (settled && menu.GetPendingButton() == -1) {
        for (int slot = 0; slot < MainMenuScreen::kWheelButtons; ++slot) {
            EXPECT_EQ(standing[static_cast<size_t>(slot)], 1) << "slot " << slot;
        }
        for (int id : {MainMenuScreen::HOW_TO, MainMenuScreen::SCORES, MainMenuScreen::CREDITS}) {
            if (app.WindowOfShown(id)) {
                EXPECT_EQ(chosen, id) << "the window of button " << id << " is open";
            }
        }
    }
}

// One act of the hurried player, picked by the generator.
void ClickSomething(WheelGame& app, std::mt19937& random) {
    MainMenuScreen& menu = app.Menu();
    switch (random() % 8) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // A wheel button other than play, which would leave the menu.
            const int id = 1 + static_cast<int>(random() % 5);
            const MovingButtonWidget& button = *menu.GetMovingButton(id);
            const int x = button.mX + button.mWidth / 2;
            const int y = button.mY + button.mHeight / 2;
            if (x >= 0 && x < 800 && y >= 0 && y < 600) {
                app.ClickAt(x, y);
            }
            break;
        }
        case 4:
            app.ClickOn(*menu.GetPlayerButton());
            break;
        case 5:
            // The open scene at the bottom left, below the wheel and left of
            // the windows.
            app.ClickAt(150 + static_cast<int>(random() % 110),
                        470 + static_cast<int>(random() % 110));
            break;
        case 6:
            app.AnswerQuitNo();
            break;
        default: {
            // Back: the close button of whatever window is open.
            Lumo::ButtonWidget* back = nullptr;
            if (menu.HasChild(menu.GetChangePlayer())) {
                back = ChildButton(*menu.GetChangePlayer(), Lumo::ChangePlayer::CLOSE);
            } else if (menu.HasChild(menu.GetHowTo())) {
                back = ChildButton(*menu.GetHowTo(), Lumo::HowTo::CLOSE);
            } else if (menu.HasChild(menu.GetCredits())) {
                back = menu.GetCredits()->GetButton();
            } else if (menu.HasChild(menu.GetScores())) {
                for (Lumo::Widget* child : menu.GetScores()->mChildren) {
                    back = back != nullptr ? back : dynamic_cast<Lumo::ButtonWidget*>(child);
                }
            } else if (app.OptionsShown()) {
                back = app.GetOptions()->GetOkButton();
            }
            if (back != nullptr) {
                app.ClickOn(*back);
            }
            break;
        }
    }
}

class MainMenuWheelCheckTest : public testing::TestWithParam<unsigned> {};

TEST_P(MainMenuWheelCheckTest, BurstsOfClicksWhileTheWheelTurnsKeepEverySlotFilledOnce) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    WheelGame app;
    app.StartUp();
    ASSERT_TRUE(app.StepUntil([&] { return app.Resting(); }, 200000)) << "no main menu";

    std::mt19937 random(GetParam());
    const int start = app.mUpdateCount;
    int nextClick = start;
    int checked = -1;
    // The burst must really hit the wheel while it turns and open windows.
    int clicksWhileTurning = 0;
    int choices = 0;
    bool wasChosen = false;
    auto burstGoesOn = [&] {
        const int burst = app.mUpdateCount - start;
        const bool floorsMet =
            clicksWhileTurning >= kFloorOfClicksWhileTurning && choices >= kFloorOfChoices;
        return burst < kBurstUpdates || (!floorsMet && burst < kLongestBurstUpdates);
    };
    while (burstGoesOn()) {
        if (app.mUpdateCount != checked) {
            checked = app.mUpdateCount;
            CheckWheel(app, "update " + std::to_string(checked));
            if (HasFailure()) {
                return;
            }
            bool chosen = false;
            for (int id = 0; id < MainMenuScreen::kWheelButtons; ++id) {
                chosen = chosen || HasChosenLook(*app.Menu().GetMovingButton(id));
            }
            choices += chosen && !wasChosen ? 1 : 0;
            wasChosen = chosen;
            if (checked >= nextClick) {
                clicksWhileTurning += app.Menu().GetPendingButton() != -1 ? 1 : 0;
                // Bursts: mostly a few updates apart, now and then a pause.
                ClickSomething(app, random);
                nextClick = checked + (random() % 6 == 0 ? 20 + static_cast<int>(random() % 60)
                                                         : static_cast<int>(random() % 8));
            }
        }
        ASSERT_TRUE(app.Step()) << "the game ended";
        ASSERT_TRUE(app.Shows(app.GetMainMenuScreen())) << "the menu was left";
    }

    RecordProperty("clicksWhileTurning", clicksWhileTurning);
    RecordProperty("choices", choices);
    EXPECT_GE(clicksWhileTurning, kFloorOfClicksWhileTurning);
    EXPECT_GE(choices, kFloorOfChoices);

    // Back, a click on the scene and No (a window opened after the question
    // covers it): the wheel comes to rest with play on top and every button
    // in a slot of its own.
    MainMenuScreen& menu = app.Menu();
    for (int round = 0; round < 20 && (app.QuitAsked() || menu.IsWindowOpen() ||
                                       app.OptionsShown() || !app.Resting());
         ++round) {
        if (menu.HasChild(menu.GetChangePlayer())) {
            app.mHand.ClickOn(*ChildButton(*menu.GetChangePlayer(), Lumo::ChangePlayer::CLOSE));
        } else if (app.OptionsShown()) {
            app.mHand.ClickOn(*app.GetOptions()->GetOkButton());
        } else if (menu.IsWindowOpen()) {
            app.mHand.Click(200, 520);
        } else if (app.QuitAsked()) {
            app.AnswerQuitNo();
        }
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(app.Step());
            CheckWheel(app, "closing, update " + std::to_string(app.mUpdateCount));
            if (HasFailure()) {
                return;
            }
        }
    }
    ASSERT_TRUE(app.Resting());
    EXPECT_FALSE(app.QuitAsked());
    EXPECT_FALSE(menu.IsWindowOpen());
    const MovingButtonWidget::Slots& slots = menu.GetSlots();
    for (int id = 0; id < MainMenuScreen::kWheelButtons; ++id) {
        const MovingButtonWidget& button = *menu.GetMovingButton(id);
        EXPECT_FALSE(HasChosenLook(button)) << id;
        ASSERT_EQ(button.mReachedSlot, button.mTargetSlot) << id;
        EXPECT_TRUE(Near(button, slots[static_cast<size_t>(button.mTargetSlot)])) << id;
    }
    EXPECT_EQ(menu.GetMovingButton(MainMenuScreen::PLAY)->mReachedSlot, 0);
}

// A modest share of the seeds it must hold for (seeds 1 to 1000 were checked).
INSTANTIATE_TEST_SUITE_P(Seeds, MainMenuWheelCheckTest, testing::Range(1u, 25u));

}  // namespace
