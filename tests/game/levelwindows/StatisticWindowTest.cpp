/*
 * Checks the end-of-level statistics window over a three-level group that Finish and the level XML
 * describe. The rows follow the level: the speed row appears after the first level and the pests
 * row on levels with pest events. Display runs in stages: growing in, a timed reveal of one figure
 * after another, then a count-up of the total with a looping sound. A press jumps straight to the
 * final figures. The tests also cover the result tune, which buttons appear for each result or
 * forced purchase, the new-map notice, and how a question window or hiding affects the ticking.
 */
#include <gtest/gtest.h>

#include "LevelWindowsTestSupport.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/MessageWindow.h"
#include "widgets/gui/Label.h"
#include "widgets/gui/StaticImage.h"

using namespace LevelWindowsTest;
using GameWindowsTest::Click;
using Lumo::StatisticWindow;

namespace {

// A group of three levels: the second ends the way through the group, the
// third is its last and has pests.
const char* const kLevelsXml = R"(<Levels filename="orchard.xml">
  <Level id="0" global_id="0" name="First"><Task score="100" time="60" /></Level>
  <Level id="1" global_id="1" name="Second" force_exit="1"><Task score="100" time="60" /></Level>
  <Level id="2" global_id="2" name="Third">
    <Task score="100" time="60" />
    <Events><Event time="5" pest="worm" /></Events>
  </Level>
</Levels>)";

class StatisticWindowTest : public LevelWindowsFixture {
protected:
    void SetUp() override {
        LevelWindowsFixture::SetUp();
        LoadLevels(kLevelsXml);
        // The pests-row cases depend on this level having parsed with its pest event.
        ASSERT_FALSE(mLevels->GetLevelByGlobalId(2).pest_events.empty());
        mScreen.mStats.Reset();
    }
    // The level's record as the play screen hands it over at the level's end.
    void Finish(int globalId, int result, int todayScore) {
        Lumo::LevelStats& stats = mScreen.mStats;
        stats.Reset();
        stats.levelGlobalId = globalId;
        stats.result = result;
        stats.todayScore = todayScore;
        // 125.7 s of play against a goal of 60 s drive the speed bonus and the time text "2
        // minutes 05".
        stats.elapsed = 125.7f;
        stats.goalTime = 60.0f;
        stats.fruitsHarvested = 42;
        stats.leavesPlanted = 17;
        stats.pestsKilled = 3;
    }
    StatisticWindow* Open() {
        // The dynamic_cast gives null if the name opens no window of this type.
        return dynamic_cast<StatisticWindow*>(mManager->ShowWindow("Statistic", false));
    }
    void CloseAndForget(StatisticWindow* window) {
        window->Close();
        // Running the deferred deletions makes the closed window really gone before the next Open.
        mGame->ProcessDeferredDeletions();
    }
    // Updates until the window has grown in; the reveal starts in that update.
    void GrowIn(StatisticWindow& window) {
        // GrowIn stops on the update where the reveal begins, so later tick counts are measured
        // from the reveal's first update.
        for (int i = 0; i < 200 && !window.IsRevealing(); ++i) {
            Tick();
        }
        ASSERT_TRUE(window.IsRevealing());
    }
    // Updates until the reveal has handed over to the count-up.
    void RevealUntilCounting(StatisticWindow& window) {
        for (int i = 0; i < 1000 && !window.IsCounting(); ++i) {
            Tick();
        }
        ASSERT_TRUE(window.IsCounting());
    }
    static std::wstring Text(const Lumo::GUI::Label* label) { return label->GetText(); }
    static std::vector<std::wstring> Texts(const StatisticWindow& window) {
        std::vector<std::wstring> texts;
        for (const Lumo::GUI::Label* label :
             {window.GetFruitsLabel(), window.GetSpeedLabel(), window.GetTendencyLabel(),
              window.GetScoreLabel(), window.GetLeavesLabel(), window.GetPestsLabel(),
              window.GetTimeLabel(), window.GetTotalLabel()}) {
            // A row the level does not have shows as "-", so comparing the lists also compares
            // which rows exist.
            texts.push_back(label != nullptr ? label->GetText() : L"-");
        }
        return texts;
    }
    // Runs the reveal and the count-up to their end.
    std::vector<std::wstring> RunToEnd(StatisticWindow& window) {
        // The bound stops a window that never finishes from hanging the test.
        for (int i = 0; i < 5000 && (window.IsRevealing() || window.IsCounting()); ++i) {
            Tick();
        }
        return Texts(window);
    }
};

TEST_F(StatisticWindowTest, TheRowsFollowTheLevel) {
    struct Case {
        int globalId;
        int height;
        bool speedRow;
        int tendencyY;
        bool pestsRow;
        int collectorHeight;
        int timeY;
    };
    // Level 0 has neither extra row. Level 1 adds the speed row, which moves the tendency label
    // from 60 to 80. Level 2 adds the pests row: the window grows 528 + 32 = 560, the collector
    // box 94 + 32 = 126, and the time label moves to 54 + 32 = 86.
    for (const Case& c :
         {Case{0, 528, false, 60, false, 94, 54},  // first level, no pests
          Case{1, 528, true, 80, false, 94, 54}, Case{2, 560, true, 80, true, 126, 86}}) {
        Finish(c.globalId, Lumo::LevelStats::kWon, 1000);
        StatisticWindow* window = Open();
        ASSERT_NE(window, nullptr);
        window->MouseDownButton(5, 5, 0, 1);  // grown in at once
        EXPECT_EQ(window->mHeight, c.height) << c.globalId;
        EXPECT_EQ(window->GetSpeedLabel() != nullptr, c.speedRow) << c.globalId;
        EXPECT_EQ(window->GetTendencyLabel()->mY, c.tendencyY) << c.globalId;
        EXPECT_EQ(window->GetPestsLabel() != nullptr, c.pestsRow) << c.globalId;
        EXPECT_EQ(window->GetCollectorBox()->mHeight, c.collectorHeight) << c.globalId;
        EXPECT_EQ(window->GetTimeLabel()->mY, c.timeY) << c.globalId;
        // Every figure ends at x 280 of its box.
        for (const Lumo::GUI::Label* label :
             {window->GetFruitsLabel(), window->GetTimeLabel(), window->GetTotalLabel()}) {
            // Each figure is right-aligned, so its left edge plus its width always meets 280.
            EXPECT_EQ(label->mX + label->mWidth, 280);
        }
        CloseAndForget(window);
    }
}

TEST_F(StatisticWindowTest, TheFiguresComeOneByOneAndTheTotalCountsUp) {
    // Today 20,000 with every clean-play flag: 600 bonus; the speed bonus
    // (reached at 60 of 125.7 s) is not paid on the first level.
    Finish(0, Lumo::LevelStats::kWon, 20000);
    StatisticWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle()->GetText(), L"IDS_WON");
    EXPECT_NE(mScreen.mInterfaceQueue.FindByName("SetBrightnessFactorCmd"), nullptr);
    GrowIn(*window);
    const Lumo::Point tendency = window->GetTendencyLabel()->GetAbsolutePos();
    // The tendency hint is placed 8 right and 16 down from the tendency label's absolute position.
    EXPECT_EQ(mScreen.mLog,
              std::vector<std::string>{"tendency hint " + FakePlayScreen::Text(Lumo::Point(
                                                              tendency.mX + 8, tendency.mY + 16))});
    // Half a second of single-precision hundredths is 51 updates, 0.3 s 31.
    Tick(49);
    // 1 + 49 = 50 updates into the reveal the fruits figure still shows the placeholder, and the
    // 51st update shows it with the stop sound.
    EXPECT_EQ(Text(window->GetFruitsLabel()), L"..");
    Tick();
    EXPECT_EQ(Text(window->GetFruitsLabel()), L"42");
    EXPECT_EQ(Count("sound " + std::to_string(kSoundCountStop)), 1u);
    Tick(30);
    EXPECT_EQ(Text(window->GetTendencyLabel()), L"..");
    Tick();
    EXPECT_EQ(Text(window->GetTendencyLabel()), L"$600");
    Tick(31);
    EXPECT_EQ(Text(window->GetScoreLabel()), L"$20,000");
    // Two more steps of 31 updates pass the leaves row and then the time row, the only other rows
    // of the first level.
    Tick(31 * 2);
    EXPECT_EQ(Text(window->GetTimeLabel()), L"2IDS_MINUTES05IDS_SECONDS");
    EXPECT_EQ(Text(window->GetTotalLabel()), L"..");
    Tick(31);
    // The next 31 updates begin the count-up and its looping sound together.
    ASSERT_TRUE(window->IsCounting());
    EXPECT_TRUE(mSounds.instance.playing);
    EXPECT_TRUE(mSounds.instance.looping);
    // The first counting update is the first of the count.
    Tick(189);
    // 190 counting updates show $992 and the next shows $1,002. Later, 9,999 jumps to 10,030, so
    // the step between updates is not fixed.
    EXPECT_EQ(Text(window->GetTotalLabel()), L"$992");
    Tick();
    EXPECT_EQ(Text(window->GetTotalLabel()), L"$1,002");
    Tick(623 - 191);
    EXPECT_EQ(Text(window->GetTotalLabel()), L"$9,999");
    Tick();
    EXPECT_EQ(Text(window->GetTotalLabel()), L"$10,030");
    RunToEnd(*window);
    EXPECT_EQ(Text(window->GetTotalLabel()), L"$20,600");
    // The window writes the final total back into the level's stats.
    EXPECT_EQ(mScreen.mStats.total, 20600);
    EXPECT_FALSE(mSounds.instance.playing);
}

TEST_F(StatisticWindowTest, AZeroTotalShowsNoughtDollarsAtOnce) {
    // Level 3 is not in the group, and a lost level with a total of 0 skips the count-up and shows
    // $0 at once.
    Finish(3, Lumo::LevelStats::kLost, 0);
    StatisticWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle()->GetText(), L"IDS_LOSE");
    GrowIn(*window);
    while (window->IsRevealing()) {
        Tick();
    }
    EXPECT_FALSE(window->IsCounting());
    EXPECT_EQ(Text(window->GetTotalLabel()), L"$0");
}

// The level's music has stopped when the window opens; the won or the lost
// tune starts with it, once, so the page is never silent.
TEST_F(StatisticWindowTest, TheWindowPlaysTheTuneOfTheResult) {
    // The won tune is 6 and the lost tune 7. Each plays once, and the other never plays.
    for (const auto& [result, tune] : {std::pair{Lumo::LevelStats::kWon, "music 6"},
                                       std::pair{Lumo::LevelStats::kLost, "music 7"}}) {
        Finish(1, result, 500);
        mGame->mLog.clear();
        StatisticWindow* window = Open();
        ASSERT_NE(window, nullptr);
        GrowIn(*window);
        RunToEnd(*window);
        EXPECT_EQ(Count(tune), 1u) << result;
        EXPECT_EQ(Count(result == Lumo::LevelStats::kWon ? "music 7" : "music 6"), 0u) << result;
        CloseAndForget(window);
    }
}

TEST_F(StatisticWindowTest, APressShowsExactlyTheFinalFiguresAndStopsTheTicking) {
    Finish(2, Lumo::LevelStats::kWon, 12345);
    StatisticWindow* reference = Open();
    ASSERT_NE(reference, nullptr);
    GrowIn(*reference);
    const std::vector<std::wstring> finalTexts = RunToEnd(*reference);
    // 12,345 + 371 for the clean play + 452 for reaching the target at 60 of 125.7 s.
    EXPECT_EQ(finalTexts.back(), L"$13,168");
    CloseAndForget(reference);

    // Pressed while growing in, while revealing and while counting.
    for (int updates : {3, 120, 400}) {
        StatisticWindow* window = Open();
        ASSERT_NE(window, nullptr);
        Tick(updates);
        window->MouseDownButton(5, 5, 0, 1);
        EXPECT_EQ(Texts(*window), finalTexts) << updates;
        EXPECT_FALSE(window->IsRevealing());
        EXPECT_FALSE(window->IsCounting());
        EXPECT_FALSE(mSounds.instance.playing) << updates;
        Tick(100);
        EXPECT_EQ(Texts(*window), finalTexts) << updates;
        CloseAndForget(window);
    }
}

TEST_F(StatisticWindowTest, TheButtonsFollowTheResult) {
    struct Case {
        const char* what;
        int globalId;
        int result;
        bool forcedItem;
        int mapX;     // -1: no map button
        int nextX;    // -1: no next-level button
        int replayX;  // -1: no replay button
    };
    const int won = Lumo::LevelStats::kWon;
    const int lost = Lumo::LevelStats::kLost;
    // Two buttons sit at 65 and 215, a lone one at 150. A waiting forced item hides the map
    // button, except on a level that ends the way through the group. Next appears only on a won
    // level with a following level; an unknown level counts as one. Replay appears only on a loss.
    const std::vector<Case> cases = {
        {"won, more levels in the group", 0, won, false, 65, 215, -1},
        {"won, forced item waits", 0, won, true, -1, 150, -1},
        {"won, the level ends the way", 1, won, true, 150, -1, -1},
        {"won, last level of the group", 2, won, false, 150, -1, -1},
        {"lost", 2, lost, false, 65, -1, 215},
        {"lost, forced item waits", 2, lost, true, -1, -1, 150},
        {"won, unknown level", 9, won, false, 65, 215, -1},
    };
    ASSERT_TRUE(mConfig->GetGameShop()->UnlockItemByName("manure_1"));
    for (const Case& c : cases) {
        Profile().mForceBuyNames.clear();
        if (c.forcedItem) {
            Profile().mForceBuyNames.push_back("manure_1");
        }
        Finish(c.globalId, c.result, 500);
        StatisticWindow* window = Open();
        ASSERT_NE(window, nullptr) << c.what;
        for (const auto& [button, x] : {std::pair{window->GetMapButton(), c.mapX},
                                        std::pair{window->GetNextButton(), c.nextX},
                                        std::pair{window->GetReplayButton(), c.replayX}}) {
            // A missing button is compared as -1, and every shown button sits at y 440.
            EXPECT_EQ(button != nullptr ? button->mX : -1, x) << c.what;
            if (button != nullptr) {
                EXPECT_EQ(button->mY, 440) << c.what;
            }
        }
        CloseAndForget(window);
    }
}

TEST_F(StatisticWindowTest, TheButtonsLeadOnAndTheLevelBrightensAgain) {
    Finish(0, Lumo::LevelStats::kWon, 500);
    StatisticWindow* window = Open();
    ASSERT_NE(window, nullptr);
    window->MouseDownButton(5, 5, 0, 1);
    mScreen.mLog.clear();
    Click(*mGame->mWidgetManager, *window->GetNextButton());
    // Next logs the score text and then the move on from level 0. Focus returns to the screen, and
    // once the queue runs the brightness is back to 1.
    EXPECT_EQ(mScreen.mLog, (std::vector<std::string>{"score text at 5,38", "next after 0"}));
    EXPECT_EQ(Focus(), &mScreen);
    EXPECT_EQ(mManager->FindOpenWindow("Statistic"), nullptr);
    mGame->ProcessDeferredDeletions();
    mScreen.RunInterfaceQueue(100);
    EXPECT_FLOAT_EQ(mScreen.mBrightness, 1.0f);

    Finish(2, Lumo::LevelStats::kLost, 500);
    window = Open();
    window->MouseDownButton(5, 5, 0, 1);
    mScreen.mLog.clear();
    Click(*mGame->mWidgetManager, *window->GetReplayButton());
    // Replay names the level that was lost.
    EXPECT_EQ(mScreen.mLog, (std::vector<std::string>{"score text at 5,38", "replay 2"}));
    mGame->ProcessDeferredDeletions();
}

TEST_F(StatisticWindowTest, WithANewMapItemTheMapButtonShowsTheNoticeFirst) {
    Profile().mNewMapItems = true;
    Finish(0, Lumo::LevelStats::kWon, 500);
    StatisticWindow* window = Open();
    ASSERT_NE(window, nullptr);
    window->MouseDownButton(5, 5, 0, 1);
    Click(*mGame->mWidgetManager, *window->GetMapButton());
    EXPECT_FALSE(window->mVisible);
    EXPECT_TRUE(mScreen.HasChild(window->GetNotice()));
    // The 48 by 40 notice is centred on the 800 by 600 screen, at 376,280.
    EXPECT_EQ(window->GetNotice()->GetRect(), Lumo::Rect(400 - 24, 300 - 20, 48, 40));
    EXPECT_FALSE(Profile().mNewMapItems);
    // The flag is cleared when the notice shows, but the end screen waits for the answer.
    EXPECT_EQ(Count("end screen 4"), 0u);
    EXPECT_EQ(mManager->FindOpenWindow("Statistic"), window);
    // Nothing ticks behind the notice.
    const int stops = mSounds.stopAll;
    Tick();
    // Each update while the notice is up stops all sounds once.
    EXPECT_EQ(mSounds.stopAll, stops + 1);

    // Answering yes opens end screen 4 and closes the statistics window.
    window->OnNewUpgradeAnswered(true);
    EXPECT_FALSE(mScreen.HasChild(window->GetNotice()));
    EXPECT_EQ(Count("end screen 4"), 1u);
    EXPECT_EQ(mManager->FindOpenWindow("Statistic"), nullptr);
    mGame->ProcessDeferredDeletions();
}

TEST_F(StatisticWindowTest, AQuestionOverTheCountUpLeavesItCountingAndTicking) {
    Finish(0, Lumo::LevelStats::kWon, 20000);
    StatisticWindow* window = Open();
    ASSERT_NE(window, nullptr);
    GrowIn(*window);
    RevealUntilCounting(*window);
    auto* question =
        dynamic_cast<Lumo::MessageWindow*>(mManager->ShowWindow("GameQuitMessage", false));
    ASSERT_NE(question, nullptr);
    // The window stays as it is, below the question.
    EXPECT_TRUE(window->mVisible);
    // The question is drawn over the window, and the count keeps running beneath it.
    EXPECT_TRUE(mScreen.IsDrawnBefore(window, question));
    const int stops = mSounds.stopAll;
    const std::wstring before = Text(window->GetTotalLabel());
    Tick(20);
    EXPECT_NE(Text(window->GetTotalLabel()), before);
    // Key 27 dismisses the question, and the statistics window becomes the current window again
    // without any sound being stopped.
    question->KeyDown(27);
    mGame->ProcessDeferredDeletions();
    EXPECT_EQ(mManager->GetCurrentWindow(), window);
    Tick(20);
    EXPECT_TRUE(window->IsCounting());
    EXPECT_TRUE(mSounds.instance.playing);
    EXPECT_EQ(mSounds.stopAll, stops);
    RunToEnd(*window);
    EXPECT_EQ(Text(window->GetTotalLabel()), L"$20,600");
}

TEST_F(StatisticWindowTest, OnlyTheNoticeSilencesTheWindowWhileItIsOutOfSight) {
    Finish(0, Lumo::LevelStats::kWon, 20000);
    StatisticWindow* window = Open();
    ASSERT_NE(window, nullptr);
    GrowIn(*window);
    RevealUntilCounting(*window);
    const int stops = mSounds.stopAll;
    // Hiding the window by itself stops no sound, since only the notice's updates stop all sounds.
    window->SetVisible(false);
    Tick(5);
    EXPECT_EQ(mSounds.stopAll, stops);
    EXPECT_TRUE(mSounds.instance.playing);
}

TEST_F(StatisticWindowTest, ThePlayTimeIsMinutesAndTwoDigitSeconds) {
    struct Case {
        float seconds;
        const wchar_t* text;
    };
    // Seconds are cut, not rounded, and padded to two digits: 125.7 gives 2:05 and 59.99 gives
    // 0:59. A negative time shows 0:00.
    for (const Case& c :
         {Case{125.7f, L"2IDS_MINUTES05IDS_SECONDS"}, Case{59.99f, L"0IDS_MINUTES59IDS_SECONDS"},
          Case{600.0f, L"10IDS_MINUTES00IDS_SECONDS"}, Case{-3.0f, L"0IDS_MINUTES00IDS_SECONDS"}}) {
        EXPECT_EQ(StatisticWindow::FormatPlayTime(c.seconds, *mGame), c.text) << c.seconds;
    }
}

}  // namespace
