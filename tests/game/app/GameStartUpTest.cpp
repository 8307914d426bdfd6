/*
 * Starts the real game headless on the sample data in the program folder and checks what start-up
 * sets up. The checks cover the fatal end when a resource group is missing, the first-start
 * display mode, the volumes, the opening track, the game's GUI skin and the stored widescreen
 * choice. StartingApp keeps the working directory the test set and prints fatal errors to stderr,
 * where the death test matches them. Each test is skipped when no sample data is present.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "GameRunSupport.h"
#include "TextPatterns.h"
#include "game/app/FenwoldGUIResourceSet.h"
#include "platform/files/UserFolders.h"
#include "render/DDInterface.h"
#include "widgets/gui/GUIResourceSet.h"

namespace {

namespace fs = std::filesystem;

// The real start-up, headless, on the data of the current folder.
class StartingApp : public LumoTest::ObservedGame {
public:
    bool KeepCurrentDirectory(const std::string&) override { return true; }
    void ShowFatalError(const std::string& text) override {
        std::fprintf(stderr, "fatal box: %s\n", text.c_str());
    }
};

// The sample data with one resource group taken out of the manifest.
void CopyDataWithout(const fs::path& folder, const std::string& group) {
    // Each properties file and the data folder are linked, not copied; the link to resources.xml
    // is removed before the edited copy is written, so that the write does not reach the sample
    // through the link.
    const fs::path sample = Lumo::Platform::ProgramFolder();
    fs::create_directories(folder / "properties");
    for (const auto& entry : fs::directory_iterator(sample / "properties")) {
        fs::create_symlink(entry.path(), folder / "properties" / entry.path().filename());
    }
    fs::create_symlink(sample / "data", folder / "data");
    fs::remove(folder / "properties/resources.xml");
    const std::string manifest = LumoTest::ReadFile(sample / "properties/resources.xml");
    // The non-greedy match stops at the first closing tag, so only the named group's block and its
    // newline are removed; it expects the two-space indent.
    const std::string block = "  <Resources id=\"" + group + "\">[\\s\\S]*?</Resources>\\n";
    LumoTest::WriteFile(folder / "properties/resources.xml",
                        LumoTest::ReplaceMatches(manifest, block, ""));
}

TEST(StartUpFailureDeathTest, WithoutTheLoadingScreensGroupTheRunEndsBeforeAnyScreenIsMade) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    // The threadsafe style runs the death test's statement in a freshly started copy of the test
    // program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LumoTest::FreshHome home;
    CopyDataWithout(home / "game", "LoadingScreen");
    // The child must exit with code 1 and print this message; the "screens" line is printed only
    // if StartUp returns.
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
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    // Each pass gets a fresh home: without a profile the run starts full screen, with one it
    // starts windowed.
    for (bool profileExists : {false, true}) {
        SCOPED_TRACE(profileExists ? "a profile exists" : "no profile yet");
        LumoTest::FreshHome home;
        if (profileExists) {
            home.AddPlayer("Ann");
        }
        fs::current_path(Lumo::Platform::ProgramFolder());
        // Made on the heap so it can be deleted before the skin is checked again.
        auto* app = new StartingApp();
        app->StartUp();
        EXPECT_EQ(app->mIsWindowed, profileExists);
        EXPECT_EQ(app->GetMusicVolume(), 0.5);
        EXPECT_NEAR(app->GetSfxVolume(), 0.2, 1e-6);
        ASSERT_NE(app->GetLoadingScreen(), nullptr);
        EXPECT_EQ(app->GetCurrentMusicTrack(), 4);
        auto& skins = Lumo::GUI::GUIResourceManager::GetInstance();
        EXPECT_NE(dynamic_cast<Lumo::FenwoldGUIResourceSet*>(skins.GetResourceSet()), nullptr);
        app->Quit();
        delete app;
        // The game's skin borrows the application's fonts: it leaves with
        // the application, and controls drawn later get the plain skin.
        EXPECT_EQ(dynamic_cast<Lumo::FenwoldGUIResourceSet*>(skins.GetResourceSet()), nullptr);
    }
}

TEST(GameStartUpTest, TheStoredWidescreenChoiceIsReadBeforeTheDisplayIsSetUp) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    const struct {
        const char* stored;
        bool aware;
    } cases[] = {{"nothing", true}, {"0", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LumoTest::FreshHome home;
        home.AddPlayer("Ann");
        fs::current_path(Lumo::Platform::ProgramFolder());
        if (std::string(c.stored) != "nothing") {
            // An earlier run stores the choice and quits, so the later start has to read it from
            // the stored settings.
            StartingApp earlier;
            earlier.StartUp();
            earlier.StoreSettingInt(std::stoi(c.stored), "WidescreenAware");
            earlier.Quit();
        }
        StartingApp app;
        app.StartUp();
        ASSERT_NE(app.GetDisplayDevice(), nullptr);
        // Both the display device's options and the app's own settings must carry the stored
        // choice.
        EXPECT_EQ(app.GetDisplayDevice()->GetOptions().widescreenAware, c.aware);
        EXPECT_EQ(app.GetDisplaySettings().widescreenAware, c.aware);
        app.Quit();
    }
}

}  // namespace
