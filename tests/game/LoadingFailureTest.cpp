#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameTestSupport.h"
#include "TempDir.h"

namespace {

// Reports the fatal box on standard error, where a death test sees it.
class FailingApp : public LumoTest::FlowApp {
public:
    FailingApp() { mRealLoading = true; }
    void ShowFatalError(const std::string& text) override {
        FlowApp::ShowFatalError(text);
        std::fprintf(stderr, "fatal box: %s\n", text.c_str());
    }
};

// No manifest is loaded, so the main menu's group binds none of its names.
TEST(LoadingFailureDeathTest, AFailedBackgroundGroupIsReportedByTheMainThreadAndEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LumoTest::TempDir home;
    home.UseAsHome();
    FailingApp app;
    app.LoadMainMenuGroup();
    app.WaitForLoadingThread();

    // The loading thread showed nothing; it left the text and the quit request.
    EXPECT_TRUE(app.mQuitRequested);
    EXPECT_FALSE(app.GetLoadingFailure().empty());
    EXPECT_TRUE(app.mFatalErrors.empty());
    // The hand-over does nothing once the quit is asked for.
    app.OnLoadingFinished();
    EXPECT_TRUE(app.GetLoadingScreen()->GetFruits().empty());

    EXPECT_EXIT(app.UpdateIfAllowed(), ::testing::ExitedWithCode(1), "fatal box: .+");
    EXPECT_EXIT(app.Quit(), ::testing::ExitedWithCode(1), "fatal box: .+");
}

}  // namespace
