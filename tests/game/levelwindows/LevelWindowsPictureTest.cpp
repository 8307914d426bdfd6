// The start-level and statistic windows drawn with the sample set's skin,
// fonts and pictures on the software road over a dark level: the start-level
// window with its description and both buttons once it has grown in, and the
// statistic window of a won level with pests once every figure is shown.
// FENWOLD_UPDATE_GOLDEN=1 rewrites tests/fixtures/game/*_window.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../render/display/GoldenCompare.h"
#include "../../world/support/SampleLevelHarness.h"
#include "GameWindowsTestSupport.h"
#include "HintArrowGeometry.h"
#include "LevelWindowsTestSupport.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/app/FenwoldGUIResourceSet.h"
#include "game/config/TextMgr.h"
#include "game/hints/HintDlg.h"
#include "game/hints/TutorialHandler.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/levelwindows/StatisticWindow.h"
#include "platform/files/UserFolders.h"
#include "render/DDImage.h"
#include "widgets/gui/DefaultGUIResourceSet.h"
#include "widgets/gui/Label.h"

namespace {

namespace RC = Lumo::ResCatalog;

constexpr int kWidth = LumoTest::kGoldenWidth;
constexpr int kHeight = LumoTest::kGoldenHeight;
// The level behind the windows, dimmed.
constexpr uint32_t kLevelColour = 0xFF2A4A2Au;

class LevelWindowsPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSample.Ok()) << mSample.Error();
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
            new Lumo::FenwoldGUIResourceSet());
        Lumo::TextMgr texts;
        for (unsigned index = 0; index < Lumo::TextMgr::kKeyCount; ++index) {
            mGame.mTexts[texts.GetKey(index)] = Lumo::WidenText(texts.GetText(index));
        }
        mGame.mPlayScreen = &mScreen;
        mManager->SetShell(&mGame);
        mGame.mWidgetManager->AddChild(&mScreen);
        mManager->SetCurrentScreen(&mScreen);
        const std::vector<uint32_t> level(static_cast<size_t>(kWidth) * kHeight, kLevelColour);
        mCanvas.SetBits(level.data(), kWidth, kHeight, true);
        mGame.mWidgetManager->mImage = &mCanvas;
    }
    void TearDown() override {
        mLevels.reset();
        mGame.mWidgetManager->mImage = nullptr;
        mGame.mWidgetManager->RemoveAllChildren(false, false);
        mGame.ProcessDeferredDeletions();
        mManager.reset();
        // The skin borrows the catalog's fonts, which go with the group.
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
            new Lumo::GUI::DefaultGUIResourceSet());
    }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            mGame.mWidgetManager->UpdateTick();
        }
    }
    // The statistics of level 5 won in 125.7 s with the score against the
    // goal time, and the levels loaded that the statistic window reads.
    void WinLevelFive(int todayScore, float goalTime) {
        mLevels = std::make_unique<Lumo::TLevelMgr>(kWidth, kHeight);
        ASSERT_TRUE(mLevels->LoadLevels(Lumo::TLevelMgr::GetLevelsXmlPath()));
        Lumo::LevelStats& stats = mScreen.mStats;
        stats.Reset();
        stats.levelGlobalId = 5;
        stats.result = Lumo::LevelStats::kWon;
        stats.todayScore = todayScore;
        stats.elapsed = 125.7f;
        stats.goalTime = goalTime;
    }
    // Ticks until the statistic window has revealed and counted its figures.
    void TickUntilCounted(Lumo::StatisticWindow& window) {
        while (window.IsRevealing() || window.IsCounting()) {
            Ticks(1);
        }
    }
    // Draws the tree and compares it with the stored picture.
    void ExpectPicture(const char* name) {
        mGame.mWidgetManager->RedrawDirty();
        const uint32_t* drawn = mCanvas.AccessPixels();
        const std::vector<uint32_t> pixels(drawn, drawn + kWidth * kHeight);
        const std::vector<uint32_t> golden =
            LumoTest::LoadGolden(LumoTest::GoldenPath(name, "game"), pixels);
        ASSERT_EQ(golden.size(), pixels.size());
        EXPECT_EQ(LumoTest::Compare(pixels, golden).worst, 0);
    }

    // The pictures and fonts of the windows; the group goes, and the
    // working folder comes back, when the fixture does.
    LevelTest::SampleResources mSample{{"Init"}};
    std::unique_ptr<Lumo::TLevelMgr> mLevels;
    GameWindowsTest::FakeGame mGame;
    // The windows it still holds go with it, before the fonts they use.
    std::unique_ptr<Lumo::WindowManager> mManager = std::make_unique<Lumo::GameWindowManager>();
    LevelWindowsTest::FakePlayScreen mScreen;
    Lumo::DDImage mCanvas{nullptr};
};

TEST_F(LevelWindowsPictureTest, TheStartLevelWindowShowsTheTaskAndBothButtons) {
    mGame.mLevelGlobalId = 4;
    mGame.mTargetScore = 12500;
    auto* window =
        dynamic_cast<Lumo::StartLevelDlg*>(mManager->ShowWindow("StartLevelWindow", false));
    ASSERT_NE(window, nullptr);
    Ticks(100);
    ASSERT_TRUE(window->IsAppearComplete());
    ExpectPicture("start_level_window.png");
}

TEST_F(LevelWindowsPictureTest, TheStatisticWindowShowsEveryFigureOfAWonLevel) {
    ASSERT_NO_FATAL_FAILURE(WinLevelFive(1234, 60.0f));
    Lumo::LevelStats& stats = mScreen.mStats;
    stats.noFruitEaten = false;
    stats.fruitsHarvested = 42;
    stats.leavesPlanted = 17;
    stats.pestsKilled = 3;
    auto* window = dynamic_cast<Lumo::StatisticWindow*>(mManager->ShowWindow("Statistic", false));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetPestsLabel(), nullptr);
    Ticks(100);
    ASSERT_TRUE(window->IsRevealing());
    TickUntilCounted(*window);
    ExpectPicture("statistic_window.png");
}

// The hints about the speed and good-habits bonuses open where the statistic
// window asks, as the hint command places them: each note lies on the screen
// and its arrow, drawn with the sample picture, reaches the figure it
// explains.
TEST_F(LevelWindowsPictureTest, TheBonusHintsReachTheirFiguresFromNotesOnScreen) {
    ASSERT_NO_FATAL_FAILURE(WinLevelFive(150, 120.0f));
    auto* window = dynamic_cast<Lumo::StatisticWindow*>(mManager->ShowWindow("Statistic", false));
    ASSERT_NE(window, nullptr);
    Ticks(100);
    TickUntilCounted(*window);
    const float reach = HintTest::ArrowPictureReach(RC::hint_arrow);
    ASSERT_GT(reach, 20.0f);
    const Lumo::TextMgr texts;
    const struct {
        const char* logged;
        int hint;
        Lumo::GUI::Label* figure;
    } hints[] = {
        {"speed hint ", 227, window->GetSpeedLabel()},
        {"tendency hint ", 226, window->GetTendencyLabel()},
    };
    for (const auto& hint : hints) {
        SCOPED_TRACE(hint.logged);
        ASSERT_NE(hint.figure, nullptr);
        const auto logged =
            std::find_if(mScreen.mLog.begin(), mScreen.mLog.end(),
                         [&](const std::string& line) { return line.rfind(hint.logged, 0) == 0; });
        ASSERT_NE(logged, mScreen.mLog.end());
        Lumo::LumoVector2 target;
        ASSERT_EQ(std::sscanf(logged->c_str() + std::string(hint.logged).size(), "%f,%f", &target.x,
                              &target.y),
                  2);
        const std::wstring text = Lumo::WidenText(texts.GetText(hint.hint));
        Lumo::HintDlg note(mGame, target, text);
        const float width = note.GetFittedWidth();
        const float height = note.GetFittedHeight();
        const Lumo::LumoVector2 at =
            Lumo::ShowHintsDialogCmd::PlaceNote(target, width, height, false);
        EXPECT_GE(at.x, 0.0f);
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.x + width, static_cast<float>(kWidth));
        EXPECT_LE(at.y + height, static_cast<float>(kHeight));

        note.Resize(static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(width),
                    static_cast<int>(height));
        const Lumo::LumoVector2 tip = HintTest::ArrowTip(note.GetArrow(), reach);
        const Lumo::Point figure = hint.figure->GetAbsolutePos();
        // The tip ends on the figure's box, a few pixels short of the point
        // the window asked for at most.
        EXPECT_LE(std::hypot(tip.x - target.x, tip.y - target.y), 6.0f)
            << "target " << target.x << "," << target.y << " reach " << reach;
        EXPECT_TRUE(tip.x >= static_cast<float>(figure.mX) &&
                    tip.x <= static_cast<float>(figure.mX + hint.figure->mWidth) &&
                    tip.y >= static_cast<float>(figure.mY) &&
                    tip.y <= static_cast<float>(figure.mY + hint.figure->mHeight))
            << "tip " << tip.x << "," << tip.y << " figure " << figure.mX << "," << figure.mY << " "
            << hint.figure->mWidth << "x" << hint.figure->mHeight;
    }
}

}  // namespace
