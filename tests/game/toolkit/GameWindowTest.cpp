/*
 * Tests the game window's appearance effect and the toolkit pieces around it, on the shared
 * windows fixture. A window with two chained buttons is shown with the manager's prototype effect,
 * stepped with Tick, and checked for its rectangle, alpha, button visibility and the full-screen
 * blocker behind it. A press during the appearance jumps to its end, hiding early keeps the
 * buttons hidden, and showing again replays the effect. Game buttons answer only button code 1. A
 * skin fixture checks which catalog picture a button's centre shows in each state, and that
 * unloading the skin leaves the catalog fonts usable.
 */
#include <gtest/gtest.h>

#include "GameWindowsTestSupport.h"
#include "game/app/FenwoldGUIResourceSet.h"
#include "game/toolkit/EmergeEffect.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/GameWindow.h"

using namespace GameWindowsTest;
using Lumo::GameButton;
using Lumo::GameWindow;

namespace {

// A window with two chained buttons, 300 x 200, given the manager's effect.
class TwoButtonWindow : public GameWindow {
public:
    // The layout fields must be set before AddButton, which places each button from them. With a
    // height of 40 and a gap of 10, the second button lands at y 60 + 40 + 10 = 110, as the press
    // test expects.
    TwoButtonWindow() {
        GameWindow::Resize(100, 100, 300, 200);
        mNextButtonX = 50;
        mNextButtonY = 60;
        mButtonWidth = 200;
        mButtonHeight = 40;
        mButtonGap = 10;
        mFirst = AddButton(L"First");
        mSecond = AddButton(L"Second");
    }
    GameButton* mFirst;
    GameButton* mSecond;
};

class GameWindowTest : public GameWindowsFixture {
protected:
    // The window lives on the heap and is handed to the widget tree; each test that shows it ends
    // with Close, which takes it out of the tree again.
    TwoButtonWindow* ShowTwoButtonWindow() {
        auto* window = new TwoButtonWindow();
        window->SetEffect(&mManager->GetPrototypeEffect());
        mGame->mWidgetManager->AddChild(window);
        window->Show();
        return window;
    }
};

TEST_F(GameWindowTest, WithTheManagersKeyframesAWindowAndItsFirstButtonAppearInTurn) {
    TwoButtonWindow* window = ShowTwoButtonWindow();
    // Showing starts the effect from an empty rectangle; the real one at (100, 100, 300, 200) is
    // reached only once scaling ends.
    EXPECT_EQ(window->GetRect(), Lumo::Rect(0, 0, 0, 0));
    int finishedAt = 0, grownAt = 0, fadedAt = 0, buttonGrownAt = 0;
    // Records, as 1-based update numbers, when the first button becomes visible and when the
    // window stops scaling and fading. The button's own scaling time is counted from the update
    // that showed it.
    for (int update = 1; update <= 120; ++update) {
        Tick();
        if (finishedAt == 0 && window->mFirst->mVisible) {
            finishedAt = update;
        }
        if (grownAt == 0 && !static_cast<Lumo::EmergeEffect*>(window->GetEffect())->IsScaling()) {
            grownAt = update;
        }
        if (fadedAt == 0 && !static_cast<Lumo::EmergeEffect*>(window->GetEffect())->IsFading()) {
            fadedAt = update;
        }
        auto* buttonEffect = static_cast<Lumo::EmergeEffect*>(window->mFirst->GetEffect());
        if (finishedAt != 0 && buttonGrownAt == 0 && !buttonEffect->IsScaling()) {
            // The button takes its first step in the update that shows it.
            buttonGrownAt = update - finishedAt + 1;
        }
    }
    // With the manager's keyframes the first button shows at update 39, before the window finishes
    // growing at 42 and fading at 43. The chained buttons therefore start while the window is
    // still appearing.
    EXPECT_EQ(finishedAt, 39);
    EXPECT_EQ(grownAt, 42);
    EXPECT_EQ(fadedAt, 43);
    EXPECT_EQ(buttonGrownAt, 25);
    EXPECT_EQ(window->GetRect(), Lumo::Rect(100, 100, 300, 200));
    EXPECT_EQ(window->GetAlpha(), 255);
    // The second button follows the first.
    EXPECT_TRUE(window->mSecond->mVisible);
    EXPECT_TRUE(window->IsAppearComplete());
    window->Close();
}

// With a lone keyframe there is nothing to step through, so Show completes the appearance at once;
// the window is not in the tree and no Tick is needed.
TEST_F(GameWindowTest, ASingleKeyframeFinishesAtStart) {
    Lumo::EmergeKeyframes keyframes;
    keyframes.AddKeyframe(0.05f, 1.0f);
    Lumo::EmergeEffect prototype(nullptr, keyframes);
    TwoButtonWindow window;
    window.SetEffect(&prototype);
    EXPECT_FALSE(window.mFirst->mVisible);
    window.Show();
    EXPECT_TRUE(window.mFirst->mVisible);
}

TEST_F(GameWindowTest, APressDuringTheAppearanceShowsEverythingAtOnceAndASecondDoesNothingMore) {
    TwoButtonWindow* window = ShowTwoButtonWindow();
    // After five updates the appearance is still running, so the press at (1, 1) inside the window
    // lands mid-effect.
    Tick(5);
    window->MouseDownButton(1, 1, 0, 1);
    EXPECT_TRUE(window->IsAppearComplete());
    for (GameButton* button : {window->mFirst, window->mSecond}) {
        EXPECT_TRUE(button->mVisible);
        EXPECT_EQ(button->GetAlpha(), 255);
        EXPECT_FALSE(button->GetEffect()->IsRunning());
    }
    EXPECT_EQ(window->mSecond->GetRect(), Lumo::Rect(50, 110, 200, 40));
    EXPECT_EQ(window->GetRect(), Lumo::Rect(100, 100, 300, 200));
    // The log is copied so the second press can be shown to add no entry.
    const std::vector<std::string> before = mGame->mLog;
    window->MouseDownButton(1, 1, 0, 1);
    EXPECT_EQ(window->GetRect(), Lumo::Rect(100, 100, 300, 200));
    EXPECT_TRUE(window->mSecond->mVisible);
    EXPECT_EQ(mGame->mLog, before);
    window->Close();
}

TEST_F(GameWindowTest, HidingEarlyLeavesTheChainedButtonsHidden) {
    TwoButtonWindow* window = ShowTwoButtonWindow();
    Tick(3);
    // Hiding after three updates still sets the final rectangle, but neither the window nor its
    // buttons become visible.
    window->Hide();
    EXPECT_FALSE(window->mVisible);
    EXPECT_FALSE(window->mFirst->mVisible);
    EXPECT_FALSE(window->mSecond->mVisible);
    EXPECT_EQ(window->GetRect(), Lumo::Rect(100, 100, 300, 200));
    delete window;  // a hidden window stays its maker's to free
}

TEST_F(GameWindowTest, ABlockerBehindTheWindowCoversTheScreenAndGoesWithIt) {
    TwoButtonWindow* window = ShowTwoButtonWindow();
    window->MouseDownButton(1, 1, 0, 1);
    Lumo::Widget* blocker = window->GetBlocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->GetRect(), Lumo::Rect(0, 0, 800, 600));
    // Drawn before means drawn behind, so the blocker covers everything beneath the window but not
    // the window itself.
    EXPECT_TRUE(mGame->mWidgetManager->IsDrawnBefore(blocker, window));
    window->Close();
    EXPECT_FALSE(mGame->mWidgetManager->HasChild(window));
    // The blocker leaves the tree with its window, so no children remain.
    EXPECT_EQ(mGame->mWidgetManager->mChildren.size(), 0u);
}

TEST_F(GameWindowTest, TheBlockerTakesThePointerForEverythingBelowTheWindow) {
    WidgetTest::LogWidget below(&mGame->mLog, "below");
    below.Resize(0, 0, 800, 600);
    mGame->mWidgetManager->AddChild(&below);
    TwoButtonWindow* window = ShowTwoButtonWindow();
    // The press finishes the appearance first, so the pointer events below meet a fully shown
    // window.
    window->MouseDownButton(1, 1, 0, 1);
    mGame->mLog.clear();
    mGame->mWidgetManager->MouseMove(20, 20);
    mGame->mWidgetManager->MouseDown(20, 20, 1);
    mGame->mWidgetManager->MouseUp(20, 20, 1);
    EXPECT_EQ(WidgetTest::Only(mGame->mLog, "below"), std::vector<std::string>{});
    window->Close();
    mGame->mWidgetManager->RemoveChild(&below);
}

TEST_F(GameWindowTest, WhileTheWindowGrowsInTheBlockerAlreadyTakesThePointer) {
    WidgetTest::LogWidget below(&mGame->mLog, "below");
    below.Resize(0, 0, 800, 600);
    mGame->mWidgetManager->AddChild(&below);
    TwoButtonWindow* window = ShowTwoButtonWindow();
    // Three updates, each still inside the appearance, check that the blocker is already full
    // screen and that nothing reaches the widget below.
    for (int update = 0; update < 3; ++update) {
        ASSERT_FALSE(window->IsAppearComplete());
        EXPECT_EQ(window->GetBlocker()->GetRect(), Lumo::Rect(0, 0, 800, 600)) << update;
        mGame->mLog.clear();
        mGame->mWidgetManager->MouseMove(20, 20);
        mGame->mWidgetManager->MouseDown(20, 20, 1);
        mGame->mWidgetManager->MouseUp(20, 20, 1);
        EXPECT_EQ(WidgetTest::Only(mGame->mLog, "below"), std::vector<std::string>{}) << update;
        Tick();
    }
    window->Close();
    mGame->mWidgetManager->RemoveChild(&below);
}

TEST_F(GameWindowTest, AWindowShownAgainReplaysItsEffectFromItsRectangle) {
    TwoButtonWindow* window = ShowTwoButtonWindow();
    // In hide mode Close keeps the window alive, so it can be moved and shown again.
    window->mCloseMode = Lumo::GUI::BaseWindow::CLOSE_HIDE;
    window->MouseDownButton(1, 1, 0, 1);
    window->Close();
    EXPECT_FALSE(window->mVisible);
    window->Move(150, 120);
    window->Show();
    EXPECT_FALSE(window->IsAppearComplete());
    // The replay starts from the empty rectangle again and ends at the moved position (150, 120).
    EXPECT_EQ(window->GetRect(), Lumo::Rect(0, 0, 0, 0));
    Tick(150);
    EXPECT_EQ(window->GetRect(), Lumo::Rect(150, 120, 300, 200));
    EXPECT_TRUE(window->mSecond->mVisible);
    // The hook of the first showing completes this appearance too.
    EXPECT_TRUE(window->IsAppearComplete());
    // Returns to the delete mode so that the last Close does not leave the window hidden and kept.
    window->mCloseMode = Lumo::GUI::BaseWindow::CLOSE_DELETE;
    window->Close();
}

TEST_F(GameWindowTest, OnlyTheLeftButtonPressesAGameButton) {
    GameButton button(L"Go");
    button.SetVisible(true);
    button.Resize(100, 100, 80, 30);
    mGame->mWidgetManager->AddChild(&button);
    int clicks = 0;
    Lumo::Ext::EventListener listener;
    button.Clicked.Connect(
        [&clicks](Lumo::GUI::Control*, Lumo::GUI::MouseEventParams&) { ++clicks; }, &listener);
    // Codes -1, -2 and 3 neither press the button nor fire Clicked; only code 1 does.
    for (int code : {-1, -2, 3}) {
        Click(*mGame->mWidgetManager, button, code);
        EXPECT_NE(button.GetState(), Lumo::GUI::BaseButton::PRESSED) << code;
    }
    EXPECT_EQ(clicks, 0);
    Click(*mGame->mWidgetManager, button, 1);
    EXPECT_EQ(clicks, 1);
    mGame->mWidgetManager->RemoveChild(&button);
}

// A picture that is only told apart by its size.
class SizedImage : public Lumo::Image {
public:
    // Only the width tells the up, down and over pictures apart; all three are 32 high.
    SizedImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
};

class GameSkinTest : public ::testing::Test {
protected:
    // Points the catalog globals at objects the fixture owns; TearDown clears them because those
    // objects die with the fixture.
    void SetUp() override {
        namespace RC = Lumo::ResCatalog;
        RC::FONT_HOBOSTD14 = &mSmall;
        RC::FONT_HOBOSTD18 = &mLarge;
        RC::FONT_DEFAULT = &mPlain;
        RC::IMAGE_GUI_GBTN_UP_CENTER = &mUp;
        RC::IMAGE_GUI_GBTN_DOWN_CENTER = &mDown;
        RC::IMAGE_GUI_GBTN_OVER_CENTER = &mOver;
    }
    void TearDown() override {
        namespace RC = Lumo::ResCatalog;
        RC::FONT_HOBOSTD14 = nullptr;
        RC::FONT_HOBOSTD18 = nullptr;
        RC::FONT_DEFAULT = nullptr;
        RC::IMAGE_GUI_GBTN_UP_CENTER = nullptr;
        RC::IMAGE_GUI_GBTN_DOWN_CENTER = nullptr;
        RC::IMAGE_GUI_GBTN_OVER_CENTER = nullptr;
    }
    std::vector<WidgetTest::TestFont::Rendered> mRendered;
    WidgetTest::TestFont mSmall{&mRendered}, mLarge{&mRendered}, mPlain{&mRendered};
    SizedImage mUp{1, 32}, mDown{2, 32}, mOver{3, 32};
};

TEST_F(GameSkinTest, HoverShowsTheDownPictureAndPressingTheOverPicture) {
    // The skin must be installed before the button is built for its renderer to take the catalog
    // pictures below.
    Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(new Lumo::FenwoldGUIResourceSet());
    GameButton button(L"Go");
    auto centre = [&button] { return button.GetRenderer().mImage->mImage; };
    EXPECT_EQ(centre(), &mUp);
    button.MouseEnter();
    EXPECT_EQ(centre(), &mDown);
    button.MouseDown(3, 3, 1);
    EXPECT_EQ(centre(), &mOver);
    // The button's label uses the FONT_HOBOSTD14 font.
    EXPECT_EQ(button.GetRenderer().mFont, &mSmall);
}

TEST_F(GameSkinTest, UnloadingTheSkinLeavesTheCatalogFontsValid) {
    Lumo::FenwoldGUIResourceSet set;
    set.Load();
    EXPECT_EQ(set.GetDefaultFont(), &mSmall);
    EXPECT_EQ(set.GetTitleFont(), &mLarge);
    EXPECT_EQ(set.GetBoldFont(), &mPlain);
    // The skin has no picture for a disabled button, so it answers null.
    EXPECT_EQ(set.GetButtonDisabledImage(), nullptr);
    set.Unload();
    EXPECT_EQ(set.GetDefaultFont(), nullptr);
    // The fonts still answer after Unload, so Unload dropped the skin's references without freeing
    // the catalog's fonts.
    EXPECT_EQ(mSmall.MeasureText(L"abc"), 24);
    EXPECT_EQ(mLarge.GetHeight(), 16);
    // Loading again after Unload works and marks the set loaded once more.
    set.Load();
    EXPECT_TRUE(set.IsLoaded());
}

}  // namespace
