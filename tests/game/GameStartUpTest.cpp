/*
 * Two tests run the real game start-up headless on a fake clock, through a subclass that writes
 * any fatal message to stderr instead of showing a box. One copies the sample data with a single
 * resource group cut from the manifest and expects the process to exit with code 1 and a matching
 * fatal text. The other starts twice in a fresh home, once without and once with a player profile
 * file, and checks the window mode, both volumes, the loading screen and the music track. Both
 * skip when the sample manifest is not beside the test binary.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "../app/AppTestSupport.h"
#include "TempDir.h"
#include "game/GameApp.h"
#include "platform/files/UserFolders.h"

namespace {

namespace fs = std::filesystem;

// The real start-up, headless, on the data of the current folder.
class StartingApp : public Lumo::GameApp {
public:
    StartingApp() { SetClock(&mClock); }
    bool KeepCurrentDirectory(const std::string&) override { return true; }
    // Printing the text to stderr is what lets EXPECT_EXIT match it against the expected message.
    void ShowFatalError(const std::string& text) override {
        std::fprintf(stderr, "fatal box: %s\n", text.c_str());
    }
    LumoTest::FakeClock mClock;
};

// The sample data with one resource group taken out of the manifest.
void CopyDataWithout(const fs::path& folder, const std::string& group) {
    const fs::path sample = Lumo::Platform::ProgramFolder();
    fs::create_directories(folder / "properties");
    for (const auto& entry : fs::directory_iterator(sample / "properties")) {
        // Each properties file is linked back to the sample; resources.xml alone is then removed
        // and written anew, so only the edited manifest differs.
        fs::create_symlink(entry.path(), folder / "properties" / entry.path().filename());
    }
    fs::create_symlink(sample / "data", folder / "data");
    fs::remove(folder / "properties/resources.xml");
    const std::string manifest = LumoTest::ReadFile(sample / "properties/resources.xml");
    // The non-greedy match stops at the first closing tag, so only the named group's block, with
    // its two-space indent and newline, is cut.
    const std::regex block("  <Resources id=\"" + group + "\">[\\s\\S]*?</Resources>\\n");
    LumoTest::WriteFile(folder / "properties/resources.xml",
                        std::regex_replace(manifest, block, ""));
}

TEST(StartUpFailureDeathTest, WithoutTheLoadingScreensGroupTheRunEndsBeforeAnyScreenIsMade) {
    if (!fs::exists(fs::path(Lumo::Platform::ProgramFolder()) / "properties/resources.xml")) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    // The threadsafe style re-runs the test binary for the child; the current_path change sits
    // inside the statement, so only the child moves.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LumoTest::TempDir home;
    home.UseAsHome();
    CopyDataWithout(home / "game", "LoadingScreen");
    EXPECT_EXIT(
        {
            fs::current_path(home / "game");
            StartingApp app;
            app.StartUp();
            std::fprintf(stderr, "screens: %s\n", app.GetLoadingScreen() ? "made" : "none");
        },
        ::testing::ExitedWithCode(1), "fatal box: Image resource not found: apple");
}

TEST(GameStartUpTest, TheFirstStartOfAllGoesFullScreenAndLaterStartsKeepTheStoredMode) {
    if (!fs::exists(fs::path(Lumo::Platform::ProgramFolder()) / "properties/resources.xml")) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    for (bool profileExists : {false, true}) {
        SCOPED_TRACE(profileExists ? "a profile exists" : "no profile yet");
        LumoTest::TempDir home;
        home.UseAsHome();
        if (profileExists) {
            LumoTest::WriteFile(home / "data/Omberlu/Fenwold/Ann.pfl", "");
        }
        // Reset each round, since the app loads its data from the current folder.
        fs::current_path(Lumo::Platform::ProgramFolder());
        auto* app = new StartingApp();
        app->StartUp();
        // Windowed only when the profile file existed: the first start of all goes full screen.
        EXPECT_EQ(app->mIsWindowed, profileExists);
        EXPECT_EQ(app->GetMusicVolume(), 0.5);
        EXPECT_NEAR(app->GetSfxVolume(), 0.2, 1e-6);
        ASSERT_NE(app->GetLoadingScreen(), nullptr);
        EXPECT_EQ(app->GetCurrentMusicTrack(), 4);
        app->Quit();
        delete app;
    }
}

}  // namespace
