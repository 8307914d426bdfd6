/*
 * Checks the level-start window. Its height and button row follow the number of description lines.
 * It dims the play screen through brightness commands on the screen's interface queue, and OK
 * brightens it again and hands focus back. A pending new-device notice hides the window and blocks
 * both buttons until it is answered, and a forced device opens the shop once the window has grown.
 * The tests also cover buying a device, the choice of buying hints for a level and the
 * SetBrightnessFactorCmd fade. Open runs the same command the level start uses, then finds the
 * window by name.
 */
#include <gtest/gtest.h>

#include "LevelWindowsTestSupport.h"
#include "game/hints/BuyingHints.h"
#include "game/levelwindows/SetBrightnessFactorCmd.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/play/PlayScreenCommands.h"
#include "game/toolkit/GameButton.h"
#include "world/items/ShopItem.h"

using namespace LevelWindowsTest;
using GameWindowsTest::Click;
using Lumo::StartLevelDlg;

namespace {

class StartLevelDlgTest : public LevelWindowsFixture {
protected:
    void SetUp() override {
        LevelWindowsFixture::SetUp();
        mGame->mLevelGlobalId = 0;
        mGame->mTargetScore = 1500;
        // The target of 1500 is printed with a thousands comma between these two texts, giving the
        // one-line description that the layout tests count.
        mGame->mTexts = {{"IDS_SLDLG_1", L"Pick apples:"},
                         {"IDS_YOU_NEED_TO_COLLECT_1", L"$"},
                         {"IDS_YOU_NEED_TO_COLLECT_2", L"."}};
    }
    // The window as the level's start opens it.
    StartLevelDlg* Open() {
        // One update of a fresh queue is enough for the show command to open the window. The
        // dynamic_cast gives null if no window, or a window of another type, is registered under
        // the name.
        AbstractCmdQueue queue;
        queue.Add(new Lumo::ShowStartLevelDialogCmd());
        queue.Update(0.01f);
        return dynamic_cast<StartLevelDlg*>(mManager->FindOpenWindow("StartLevelWindow"));
    }
    // Lets the window grow in completely.
    void Appear(StartLevelDlg& window) {
        // The bound of 200 updates makes a window that never finishes growing fail the assert
        // instead of hanging the test.
        for (int i = 0; i < 200 && !window.IsAppearComplete(); ++i) {
            Tick();
        }
        ASSERT_TRUE(window.IsAppearComplete());
    }
    static void Press(Lumo::GameButton& button) {
        Lumo::GUI::MouseEventParams params;
        // Raises Clicked directly rather than clicking through the widget manager as Click does,
        // so the button's handler runs on its own.
        button.Clicked.Raise(&button, params);
    }
    static Lumo::ShopItem Tool(int type, int level) {
        Lumo::ShopItem item;
        item.type = type;
        item.level = level;
        return item;
    }
};

TEST_F(StartLevelDlgTest, TheButtonsSitTenPixelsBelowTheDescription) {
    struct Case {
        std::vector<std::wstring> lines;
        int buttonsY;
    };
    // The test font's lines are 17 high, 5 apart.
    for (const Case& c : {Case{{}, 80}, Case{{L"one line"}, 102}, Case{{L"one", L"two"}, 124}}) {
        auto window = std::make_unique<StartLevelDlg>(*mGame, c.lines);
        EXPECT_EQ(window->mWidth, 500);
        EXPECT_EQ(window->mHeight, c.buttonsY + 120) << c.lines.size();
        EXPECT_EQ(window->GetOkButton()->mY, c.buttonsY);
        EXPECT_EQ(window->GetShopButton()->mY, c.buttonsY);
        // In the 500-wide window the shop button sits on the left at 100 and OK on the right at
        // 260, whatever the line count.
        EXPECT_EQ(window->GetOkButton()->mX, 260);
        EXPECT_EQ(window->GetShopButton()->mX, 100);
    }
}

TEST_F(StartLevelDlgTest, TheLevelDimsWhileTheWindowIsUpAndOkBringsTheLightAndFocusBack) {
    StartLevelDlg* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->mParent, &mScreen);
    // The dimming goes from 1 to 0.7 over 30 interface-queue runs, passing 0.85 at the halfway
    // point.
    mScreen.RunInterfaceQueue(15);
    EXPECT_NEAR(mScreen.mBrightness, 0.85f, 1e-4f);
    mScreen.RunInterfaceQueue(15);
    EXPECT_NEAR(mScreen.mBrightness, 0.7f, 1e-4f);
    Appear(*window);
    // One line of description: "Pick apples: $1,500."
    EXPECT_EQ(window->GetRect(), Lumo::Rect(160, 10, 500, 80 + 22 + 120));

    Click(*mGame->mWidgetManager, *window->GetOkButton());
    EXPECT_EQ(mManager->FindOpenWindow("StartLevelWindow"), nullptr);
    EXPECT_EQ(Focus(), &mScreen);
    EXPECT_EQ(Count("sound press"), 1u);
    EXPECT_EQ(mScreen.mLog, std::vector<std::string>{"score bar from 30,8"});
    mScreen.RunInterfaceQueue(15);
    EXPECT_NEAR(mScreen.mBrightness, 0.85f, 1e-4f);
    mScreen.RunInterfaceQueue(15);
    EXPECT_NEAR(mScreen.mBrightness, 1.0f, 1e-4f);
    // One more run ends the fade at exactly 1 and empties the queue, so no fade command is left
    // behind.
    mScreen.RunInterfaceQueue(1);
    EXPECT_FLOAT_EQ(mScreen.mBrightness, 1.0f);
    EXPECT_TRUE(mScreen.mInterfaceQueue.IsEmpty());
}

TEST_F(StartLevelDlgTest, ANewDeviceIsAnnouncedFirstAndTheNoticesAnswerOpensTheShop) {
    // With this flag set, the window hides itself after its first update and puts the notice on
    // the screen in its place.
    Profile().mNewGameItems = true;
    StartLevelDlg* window = Open();
    ASSERT_NE(window, nullptr);
    Tick();
    EXPECT_FALSE(window->mVisible);
    EXPECT_TRUE(mScreen.HasChild(window->GetNotice()));
    EXPECT_TRUE(window->IsShown());

    // While the notice is up neither button acts: no close, no shop.
    Press(*window->GetOkButton());
    Press(*window->GetShopButton());
    EXPECT_EQ(mManager->FindOpenWindow("StartLevelWindow"), window);
    EXPECT_FALSE(mScreen.HasChild(window->GetGameShop()));
    EXPECT_TRUE(mScreen.HasChild(window->GetNotice()));
    EXPECT_EQ(Count("sound press"), 0u);

    // Answering yes clears the flag, takes the notice away, shows the window again and opens the
    // shop over the whole 800 by 600 screen with its own sound.
    window->OnNoticeAnswered(true);
    EXPECT_FALSE(Profile().mNewGameItems);
    EXPECT_FALSE(mScreen.HasChild(window->GetNotice()));
    EXPECT_TRUE(window->mVisible);
    EXPECT_TRUE(mScreen.HasChild(window->GetGameShop()));
    EXPECT_EQ(window->GetGameShop()->GetRect(), Lumo::Rect(0, 0, 800, 600));
    EXPECT_EQ(Count("sound " + std::to_string(kSoundMagazine)), 1u);
    window->OnGameShopClosed();
    EXPECT_FALSE(mScreen.HasChild(window->GetGameShop()));
}

TEST_F(StartLevelDlgTest, AForcedDeviceOpensTheShopOnceTheWindowHasGrown) {
    // A shop layout to open: without one the shop closes itself.
    LumoTest::WriteFile(mHome / "properties" / "gameshop.xml",
                        R"(<root x="60" y="50"><bookmarks /><list_items />
                           <preview x="420" y="76" /><buttons>
                           <button x="480" y="440" text="IDS_BUY" /><button x="700" y="36" />
                           </buttons></root>)");
    // The folder helper must report success, since the shop loads its layout from the scene
    // folder.
    LevelMgrTest::InSceneFolder folder(mHome.Path().string());
    ASSERT_TRUE(folder.Ok());
    ForceGameItem("heating_lamp_lvl0");
    StartLevelDlg* window = Open();
    ASSERT_NE(window, nullptr);
    // The forced device is held back while the window is still growing.
    EXPECT_FALSE(mScreen.HasChild(window->GetGameShop()));
    Appear(*window);
    EXPECT_TRUE(mScreen.HasChild(window->GetGameShop()));
    // A window closed with the shop open takes the shop with it.
    const Lumo::Widget* shop = window->GetGameShop();
    // Only the pointer value is kept, for the HasChild check after the deferred deletion has run.
    window->Close();
    mGame->ProcessDeferredDeletions();
    EXPECT_FALSE(mScreen.HasChild(shop));
}

TEST_F(StartLevelDlgTest, BuyingADevicePaysSavesAndPutsItIntoTheLevel) {
    struct Case {
        int money;
        int moneyAfter;
        bool owned;
    };
    ASSERT_TRUE(mConfig->GetGameShop()->UnlockItemByName("watering_device_lvl0"));  // cost 80
    // With a cost of 80: 100 leaves 20, exactly 80 leaves 0, and 79 is refused and leaves 79.
    // Every case still saves the profile once and asks the screen to apply upgrades.
    for (const Case& c : {Case{100, 20, true}, Case{80, 0, true}, Case{79, 79, false}}) {
        Profile().mGardenTools.clear();
        Profile().mMoney = c.money;
        mGame->mLog.clear();
        mScreen.mLog.clear();
        StartLevelDlg window(*mGame, {L"line"});
        // The window is built directly, not through Open, because only the purchase path is under
        // test.
        window.OnGameItemBought(0, 0);
        EXPECT_EQ(Profile().mMoney, c.moneyAfter) << c.money;
        EXPECT_EQ(Profile().HasGardenTool(0, 0), c.owned) << c.money;
        EXPECT_EQ(Count("save profile"), 1u);
        EXPECT_EQ(mScreen.mLog, std::vector<std::string>{"apply upgrades"});
    }
    // An item the catalogue does not have buys nothing.
    mGame->mLog.clear();
    StartLevelDlg window(*mGame, {L"line"});
    // Type 3 is not in the catalogue, so no profile save is logged.
    window.OnGameItemBought(3, 0);
    EXPECT_EQ(Count("save profile"), 0u);
}

TEST_F(StartLevelDlgTest, TheBuyingHintsFollowTheLevelAndTheDevicesOwned) {
    struct Case {
        const char* what;
        int levelGlobalId;
        int won;
        std::vector<std::pair<int, int>> tools;  // (type, level)
        int shown;
        std::vector<int> hints;
    };
    // Hint 237 is for level 1 without the watering device (type 0), and 238 is for level 2 without
    // any lamp (type 1) unless 238 was already seen. By levels won: 25 wins without an anti-bird
    // give 77, 25 with one give 76, and 8 without manure (4,1) give 75. The first level gets
    // nothing, and when two hints apply the level hint comes first.
    const std::vector<Case> cases = {
        {"first level", 0, 0, {}, -1, {}},
        {"second level, no watering device", 1, 0, {}, -1, {237}},
        {"second level, watering device", 1, 0, {{0, 0}}, -1, {}},
        {"third level, no lamp", 2, 0, {}, -1, {238}},
        {"third level, any lamp", 2, 0, {{1, 2}}, -1, {}},
        {"third level, lamp hint seen", 2, 0, {}, 238, {}},
        {"25 won, no anti-bird, no anti-pest", 5, 25, {{4, 0}}, -1, {77}},
        {"25 won, anti-bird", 5, 25, {{2, 0}, {4, 0}}, -1, {76}},
        {"8 won, no manure", 5, 8, {}, -1, {75}},
        {"8 won, manure", 5, 8, {{4, 1}}, -1, {}},
        {"25 won on the first level", 0, 25, {}, -1, {}},
        {"both at once", 1, 8, {}, -1, {237, 75}},
    };
    for (const Case& c : cases) {
        Profile().Reset();
        // Marks levels 0 to won - 1 as won, so the count of won levels equals won.
        for (int level = 0; level < c.won; ++level) {
            Profile().MarkLevelWon(level);
        }
        for (const auto& tool : c.tools) {
            Profile().mGardenTools[tool.first] = Tool(tool.first, tool.second);
        }
        Profile().SetHintShown(c.shown);
        EXPECT_EQ(Lumo::ChooseBuyingHints(c.levelGlobalId, Profile(), {}), c.hints) << c.what;
    }
    Profile().Reset();
    // The third argument screens each chosen hint: refusing 237 leaves level 1 with no hint at
    // all.
    EXPECT_EQ(Lumo::ChooseBuyingHints(1, Profile(), [](int hint) { return hint == 237; }),
              std::vector<int>{});
}

TEST_F(StartLevelDlgTest, TheWindowOffersTheLevelsHintOnceItHasGrown) {
    mGame->mLevelGlobalId = 1;
    StartLevelDlg* window = Open();
    ASSERT_NE(window, nullptr);
    Tick();
    // The hint is queued only after the window has fully grown, a few updates later.
    EXPECT_FALSE(window->GetHints().IsHintQueued(237));  // still growing
    Appear(*window);
    Tick(3);
    EXPECT_TRUE(window->GetHints().IsHintQueued(237));
}

TEST(SetBrightnessFactorCmdTest, AZeroFadeEndsAtOnceAndAnExactEndAppliesTheTargetFirst) {
    struct Screen : LevelWindowsTest::FakePlayScreen {};
    Screen screen;
    AbstractCmdQueue queue;
    // A zero-length fade sets the target at once and leaves the queue in the same update.
    queue.Add(new Lumo::SetBrightnessFactorCmd(0.4f, 0.0f));
    queue.Update(0.01f);
    EXPECT_FLOAT_EQ(screen.mBrightness, 0.4f);
    EXPECT_TRUE(queue.IsEmpty());

    queue.Add(new Lumo::SetBrightnessFactorCmd(0.8f, 0.5f));
    // An update that reaches the duration exactly applies the target, yet the command stays queued
    // until the next update.
    queue.Update(0.5f);
    EXPECT_FLOAT_EQ(screen.mBrightness, 0.8f);
    EXPECT_FALSE(queue.IsEmpty());
    queue.Update(0.01f);
    EXPECT_TRUE(queue.IsEmpty());

    // A target outside 0..1 is never applied.
    queue.Add(new Lumo::SetBrightnessFactorCmd(1.5f, 0.1f));
    queue.Update(0.05f);
    queue.Update(0.1f);
    EXPECT_FLOAT_EQ(screen.mBrightness, 0.8f);
}

}  // namespace
