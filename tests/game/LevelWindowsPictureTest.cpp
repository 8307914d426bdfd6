// The start-level and statistic windows drawn with the sample set's skin,
// fonts and pictures on the software road over a dark level: the start-level
// window with its description and both buttons once it has grown in, and the
// statistic window of a won level with pests once every figure is shown.
// FENWOLD_UPDATE_GOLDEN=1 rewrites tests/fixtures/game/*_window.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../assets/TestResourceHost.h"
#include "../render/display/GoldenCompare.h"
#include "GameWindowsTestSupport.h"
#include "LevelWindowsTestSupport.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/FenwoldGUIResourceSet.h"
#include "game/StartLevelDlg.h"
#include "game/StatisticWindow.h"
#include "game/TextMgr.h"
#include "platform/files/UserFolders.h"
#include "render/DDImage.h"
#include "widgets/gui/DefaultGUIResourceSet.h"

namespace {

namespace RC = Lumo::ResCatalog;

// The canvas, the copied pixels and the stored picture all use this one size; ExpectPicture
// asserts that the golden has the same number of pixels.
constexpr int kWidth = LumoTest::kGoldenWidth;
constexpr int kHeight = LumoTest::kGoldenHeight;
// The level behind the windows, dimmed.
constexpr uint32_t kLevelColour = 0xFF2A4A2Au;

class LevelWindowsPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        // Resources are found through relative paths such as properties\resources.xml, so the
        // working folder becomes the program folder until TearDown restores mPrevious.
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        mResources = std::make_unique<Lumo::ResourceManager>(&mHost);
        ASSERT_TRUE(mResources->ParseResourcesFile("properties\\resources.xml"))
            << mResources->GetErrorText();
        // The Init group must be loaded and bound before the skin is installed, because the skin
        // takes its fonts from the catalog.
        ASSERT_TRUE(mResources->LoadResources("Init") && RC::FindBinder("Init")(mResources.get()))
            << mResources->GetErrorText();
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
            new Lumo::FenwoldGUIResourceSet());
        Lumo::TextMgr texts;
        // Every text key is copied into the fake game, widened, so the windows find their strings
        // without a running game.
        for (unsigned index = 0; index < Lumo::TextMgr::kKeyCount; ++index) {
            mGame.mTexts[texts.GetKey(index)] = Lumo::WidenText(texts.GetText(index));
        }
        // The manager's shell is the fake game and the screen is current, so the windows it shows
        // sit on mScreen.
        mGame.mPlayScreen = &mScreen;
        mManager->SetShell(&mGame);
        mGame.mWidgetManager->AddChild(&mScreen);
        mManager->SetCurrentScreen(&mScreen);
        // The width is cast to size_t before multiplying, so the pixel count is computed in
        // size_t.
        const std::vector<uint32_t> level(static_cast<size_t>(kWidth) * kHeight, kLevelColour);
        mCanvas.SetBits(level.data(), kWidth, kHeight, true);
        // Redraws now land in mCanvas, which ExpectPicture reads back.
        mGame.mWidgetManager->mImage = &mCanvas;
    }
    void TearDown() override {
        // The canvas is detached and the widgets removed and deleted before the manager goes, and
        // the catalog's fonts are freed only after that.
        mGame.mWidgetManager->mImage = nullptr;
        mGame.mWidgetManager->RemoveAllChildren(false, false);
        mGame.ProcessDeferredDeletions();
        mManager.reset();
        // The skin borrows the catalog's fonts, which go with the group.
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
            new Lumo::GUI::DefaultGUIResourceSet());
        RC::DeleteGroupResources(mResources.get(), "Init");
        mResources.reset();
        std::filesystem::current_path(mPrevious);
    }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            // Each call advances the whole widget tree by one update; the tests use 100 to let a
            // window finish growing in.
            mGame.mWidgetManager->UpdateTick();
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
        // A worst value of 0 is required, so no pixel difference is tolerated.
        EXPECT_EQ(LumoTest::Compare(pixels, golden).worst, 0);
    }

    std::filesystem::path mPrevious;
    LumoTest::TestResourceHost mHost;
    std::unique_ptr<Lumo::ResourceManager> mResources;
    GameWindowsTest::FakeGame mGame;
    // The windows it still holds go with it, before the fonts they use.
    std::unique_ptr<Lumo::WindowManager> mManager = std::make_unique<Lumo::WindowManager>();
    LevelWindowsTest::FakePlayScreen mScreen;
    Lumo::DDImage mCanvas{nullptr};
};

TEST_F(LevelWindowsPictureTest, TheStartLevelWindowShowsTheTaskAndBothButtons) {
    // The window takes the level and target from the fake game.
    mGame.mLevelGlobalId = 4;
    mGame.mTargetScore = 12500;
    auto* window =
        dynamic_cast<Lumo::StartLevelDlg*>(mManager->ShowWindow("StartLevelWindow", false));
    ASSERT_NE(window, nullptr);
    Ticks(100);
    // Drawing before the window has fully appeared would capture a half-grown window.
    ASSERT_TRUE(window->IsAppearComplete());
    ExpectPicture("start_level_window.png");
}

TEST_F(LevelWindowsPictureTest, TheStatisticWindowShowsEveryFigureOfAWonLevel) {
    // The level list is loaded from its XML before the window opens and stays loaded until the
    // test ends.
    Lumo::TLevelMgr levels(kWidth, kHeight);
    ASSERT_TRUE(levels.LoadLevels(Lumo::TLevelMgr::GetLevelsXmlPath()));
    Lumo::LevelStats& stats = mScreen.mStats;
    // Stats are reset first so fields not set here hold their defaults.
    stats.Reset();
    stats.levelGlobalId = 5;
    stats.result = Lumo::LevelStats::kWon;
    stats.todayScore = 1234;
    stats.elapsed = 125.7f;
    stats.goalTime = 60.0f;
    stats.noFruitEaten = false;
    stats.fruitsHarvested = 42;
    stats.leavesPlanted = 17;
    stats.pestsKilled = 3;
    auto* window = dynamic_cast<Lumo::StatisticWindow*>(mManager->ShowWindow("Statistic", false));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetPestsLabel(), nullptr);
    Ticks(100);
    // After 100 ticks the figures are still being revealed; stepping one tick at a time until both
    // revealing and counting stop means the picture shows every final figure.
    ASSERT_TRUE(window->IsRevealing());
    while (window->IsRevealing() || window->IsCounting()) {
        Ticks(1);
    }
    ExpectPicture("statistic_window.png");
}

}  // namespace
