#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameRunSupport.h"
#include "GameTestSupport.h"
#include "TempDir.h"
#include "game/map/MapScreen.h"

namespace {

namespace fs = std::filesystem;

// No manifest is loaded, so the main menu's group binds none of its names.
TEST(LoadingFailureTest, AFailedBackgroundGroupIsReportedOnceByTheMainThreadAndEndsTheRun) {
    LumoTest::TempDir home;
    home.UseAsHome();
    LumoTest::FlowApp app;
    app.mRealLoading = true;
    app.LoadMainMenuGroup();
    app.WaitForLoadingThread();

    // The loading thread showed nothing; it left the text and the quit request.
    EXPECT_TRUE(app.mQuitRequested);
    EXPECT_FALSE(app.GetLoadingFailure().empty());
    EXPECT_TRUE(app.mFatalErrors.empty());
    // The hand-over does nothing once the quit is asked for, and no update
    // runs the game.
    app.OnLoadingFinished();
    EXPECT_TRUE(app.GetLoadingScreen()->GetFruits().empty());
    const int updates = app.mUpdateCount;
    EXPECT_TRUE(app.UpdateIfAllowed());
    EXPECT_EQ(app.mUpdateCount, updates);
    EXPECT_TRUE(app.mFatalErrors.empty());

    // The loop takes the quit request: the box, then the shut-down, and the
    // fatal error's exit code for the program to end with.
    app.ProcessStep(nullptr);
    ASSERT_EQ(app.mFatalErrors.size(), 1u);
    EXPECT_EQ(app.mFatalErrors[0], app.GetLoadingFailure());
    EXPECT_TRUE(app.mFatalErrorOnMainThread);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.GetExitCode(), Lumo::LumoAppBase::kFatalErrorExitCode);
    app.Quit();
    EXPECT_EQ(app.mFatalErrors.size(), 1u);
}

// The whole game on a copy of the sample set whose map group names a picture
// that is not there: the map's loading fails after the main menu, and the
// run ends through its loop, its settings saved as on any quit.
TEST(LoadingFailureRunCheckTest, AMapGroupThatCannotLoadEndsTheRunWithTheFatalExitCode) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    const fs::path data = home / "game";
    LumoTest::CopySampleSet(data);
    std::string manifest = LumoTest::ReadFile(data / "properties/resources.xml");
    const std::string picture = "data/images/mapscreen/MAP_BG_CENTER.png";
    const size_t at = manifest.find(picture);
    ASSERT_NE(at, std::string::npos);
    manifest.replace(at, picture.size(), "data/images/mapscreen/MAP_BG_GONE.png");
    LumoTest::WriteFile(data / "properties/resources.xml", manifest);
    home.AddPlayer("Ann");
    LumoTest::ResetProfile();

    const fs::path before = fs::current_path();
    {
        auto run = std::make_unique<LumoTest::ObservedGame>(
            std::vector<std::string>{"-changedir=" + data.string()});
        run->StartUp();
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(run->GetMainMenuScreen()); }));
        int inProgress = 0;
        EXPECT_TRUE(run->FetchSettingInt("InProgress", inProgress));
        EXPECT_EQ(inProgress, 1);
        run->OnMainMenuButton(0);
        EXPECT_FALSE(run->StepUntil([&] { return run->Shows(run->GetMapScreen()); }, 20000));
        EXPECT_EQ(LumoTest::CountLines(run->mLog, "fatal "), 1);
        EXPECT_NE(LumoTest::Joined(run->mLog).find("MAP_BG_GONE"), std::string::npos);
        EXPECT_TRUE(run->mShutdown);
        EXPECT_EQ(run->GetExitCode(), Lumo::LumoAppBase::kFatalErrorExitCode);
        // The settings were saved by the quit: the run ended in order.
        EXPECT_TRUE(run->FetchSettingInt("InProgress", inProgress));
        EXPECT_EQ(inProgress, 0);
    }
    fs::current_path(before);
}

}  // namespace
