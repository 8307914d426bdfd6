/*
 * Checks the application's lifecycle on TestApp, which records hook names in mEvents and runs on a
 * fake clock. It covers the hook order through StartUp, Run and deletion, what StartUp creates on
 * disk and in the sound manager, default texts and identity, the mapping of dialog buttons to ids,
 * and headless message box answers. It also covers updates without focus, the fatal missing
 * manifest, and the silent base music player. Each fixture test first points the home folder at a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "FakeWindow.h"
#include "TempDir.h"
#include "app/WindowSystem.h"
#include "assets/DSoundManager.h"
#include "assets/MusicInterface.h"
#include "game/app/GameApp.h"
#include "platform/dialogs/MessageBox.h"
#include "widgets/WidgetManager.h"

namespace {

using Events = std::vector<std::string>;

// Quits on its own after a number of updates, as a close request would.
class LifecycleApp : public LumoTest::TestApp {
public:
    // The base update runs first, so mUpdateCount already includes this update when it is
    // compared; with 50, Quit is called during the 50th update, and the run test expects exactly
    // 50.
    bool UpdateIfAllowed() override {
        const bool updated = LumoAppBase::UpdateIfAllowed();
        if (mUpdateCount == mQuitAfterUpdates) {
            mEvents.push_back("Quit");
            Quit();
        }
        return updated;
    }
    int mQuitAfterUpdates = 50;
};

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    LumoTest::TempDir mHome;
};

TEST_F(AppLifecycleTest, StartUpRunQuitAndDestructionInOrder) {
    // Made with new so that the test can delete it and then check that destruction resets the
    // global application pointer, which construction alone has set.
    auto* app = new LifecycleApp();
    app->mRegKey = "Vantok\\LumoAppFramework\\LifecycleTest";
    EXPECT_EQ(Lumo::gLumoApp, app);
    app->StartUp();
    EXPECT_TRUE(app->mStartedUp);
    EXPECT_EQ(app->mEvents, (Events{"OnBeforeSettingsLoad", "LoadSettings", "OnBeforeDisplaySetup",
                                    "CreateMainWindow", "OnInitDone"}));
    ASSERT_NE(app->mSoundManager, nullptr);
    ASSERT_NE(app->mMusicInterface, nullptr);
    EXPECT_EQ(app->mWidgetManager->mWidth, 640);

    app->mEvents.clear();
    app->Run();
    EXPECT_EQ(app->mUpdateCount, 50);
    EXPECT_FALSE(app->mRunning);
    EXPECT_TRUE(app->mShutdown);
    EXPECT_FALSE(app->mCursorThreadRunning);
    // Quit comes first because it is recorded before Quit() is called, and the expected order
    // lists SaveSettings twice: once after OnShutdown and once after OnRunEnded.
    EXPECT_EQ(app->mEvents,
              (Events{"Quit", "OnShutdown", "SaveSettings", "OnRunEnded", "SaveSettings"}));

    app->mEvents.clear();
    delete app;
    EXPECT_EQ(Lumo::gLumoApp, nullptr);
}

TEST_F(AppLifecycleTest, RunAfterAShutDownStartUpReturnsAtOnce) {
    LifecycleApp app;
    // Quitting before StartUp leaves the application shut down, so StartUp does nothing and Run
    // returns without updating or recording any hook.
    app.Quit();
    app.mEvents.clear();
    app.StartUp();
    EXPECT_FALSE(app.mStartedUp);
    app.Run();
    EXPECT_TRUE(app.mEvents.empty());
    EXPECT_EQ(app.mUpdateCount, 0);
    EXPECT_FALSE(app.mCursorThreadRunning);
}

TEST_F(AppLifecycleTest, QuitHidesTheMainWindow) {
    LifecycleApp app;
    LumoTest::FakeWindow window;
    app.mMainWindow = &window;
    window.Show(true);
    app.Quit();
    EXPECT_FALSE(window.IsVisible());
    // The window is a local, so the pointer is cleared before the window goes out of scope,
    // leaving the application with nothing that points at it.
    app.mMainWindow = nullptr;
}

TEST_F(AppLifecycleTest, StartUpMakesTheUserDataFolderAndPlacesTheDemoFile) {
    LifecycleApp app;
    app.mCompanyName = "Omberlu";
    app.mProductName = "LifecycleTest";
    app.StartUp();
    // The user data folder lies under the temporary home as data, then company name, then product
    // name.
    const std::string folder = (mHome.Path() / "data" / "Omberlu" / "LifecycleTest").string();
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(app.mDemoFilePath, folder + "/lumoapp.dmo");
    app.Quit();
}

TEST_F(AppLifecycleTest, MessageTextsHaveTheirDefaults) {
    LifecycleApp app;
    EXPECT_EQ(app.GetMessageText("DIALOG_BUTTON_OK", L"x"), L"OK");
    EXPECT_EQ(app.GetMessageText("UP_TO_DATE_TITLE", L"x"), L"Up to Date");
    EXPECT_EQ(app.GetMessageText("NO_SUCH_TEXT", L"fallback"), L"fallback");
    app.SetMessageText("DIALOG_BUTTON_OK", L"Fine");
    EXPECT_EQ(app.GetMessageText("DIALOG_BUTTON_OK", L"x"), L"Fine");
}

TEST_F(AppLifecycleTest, SessionInfoForTheCrashReport) {
    LifecycleApp app;
    app.mProductName = "Fenwold";
    app.mProductVersion = "1.00";
    // (1*3600 + 2*60 + 3)*1000 = 3,723,000 ms, which the report shows as 01:02:03, so the fake
    // clock's starting 100000 ms is not counted.
    app.mClock.Advance((1 * 3600 + 2 * 60 + 3) * 1000);
    const std::string info = app.GetSessionInfoText();
    // rfind with position 0 only matches a prefix, since the thread id that follows differs from
    // run to run.
    EXPECT_EQ(info.rfind("Product: Fenwold\r\nVersion: 1.00\r\nTime Loaded: 01:02:03\r\n"
                         "Fullscreen: No\r\nPrimary ThreadId: ",
                         0),
              0u);
    EXPECT_EQ(info.substr(info.size() - 2), "\r\n");
}

TEST_F(AppLifecycleTest, DialogButtonsArriveAsButtonIds) {
    class ButtonApp : public LumoTest::TestApp {
    public:
        void ButtonPressed(int id) override { mPressed.push_back(id); }
        void ButtonReleased(int id) override { mReleased.push_back(id); }
        std::vector<int> mPressed, mReleased;
    } app;
    // Code 1000 adds 2000 and code 1001 adds 3000 to the dialog id, so 7 becomes 2007 and 3007,
    // and a release of 9 with 1001 becomes 3009.
    app.DialogButtonPressed(7, 1000);
    app.DialogButtonPressed(7, 1001);
    app.DialogButtonReleased(9, 1001);
    EXPECT_EQ(app.mPressed, (std::vector<int>{2007, 3007}));
    EXPECT_EQ(app.mReleased, (std::vector<int>{3009}));
}

TEST(HeadlessWindowSystemTest, MessageBoxesAnswerTheirDefaultButton) {
    using namespace Lumo::Platform::MessageBoxType;
    namespace Answer = Lumo::Platform::DialogAnswer;
    struct Case {
        unsigned type;
        int answer;
    };
    // The expected answer is the type's first button unless DefaultButton2 or DefaultButton3
    // selects the second or third.
    for (const Case& c :
         {Case{Ok | IconError, Answer::Ok}, Case{OkCancel, Answer::Ok},
          Case{OkCancel | DefaultButton2, Answer::Cancel}, Case{YesNo | IconQuestion, Answer::Yes},
          Case{YesNo | DefaultButton2, Answer::No},
          Case{YesNoCancel | DefaultButton3, Answer::Cancel}}) {
        EXPECT_EQ(Lumo::HeadlessWindowSystem::DefaultAnswer(c.type), c.answer) << c.type;
    }
}

TEST_F(AppLifecycleTest, GameAppIdentityAndDefaults) {
    Lumo::GameApp app;
    EXPECT_EQ(app.mCompanyName, "Omberlu");
    EXPECT_EQ(app.mProductName, "Fenwold");
    EXPECT_EQ(app.mProductVersion, "1.00");
    EXPECT_EQ(app.mTitle, L"Fenwold - 1.00");
    EXPECT_EQ(app.mRegKey, "Vantok\\LumoAppFramework\\FenwoldGame");
    EXPECT_EQ(app.mWidth, 800);
    EXPECT_EQ(app.mHeight, 600);
    EXPECT_EQ(app.mColorDepth, 32);
    EXPECT_TRUE(app.mVSyncUpdates);
    EXPECT_FALSE(app.mStartLoadingThreadAtRun);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.5);
    // 0.20000000298023224 is 0.2f widened to double, so this exact comparison expects the volume
    // to come from a float.
    EXPECT_EQ(app.mSfxVolume, 0.20000000298023224);
    EXPECT_FALSE(app.mWriteSoundCache);
    EXPECT_FALSE(app.HandleDebugKey(17));
}

// The framework writes the sounds it decodes to the cache unless the
// application turns that off, as the game does.
TEST_F(AppLifecycleTest, TheSoundManagerWritesTheCacheAsTheApplicationSays) {
    // true is the framework default, so only the false pass sets mWriteSoundCache.
    for (bool write : {true, false}) {
        SCOPED_TRACE(write ? "framework default" : "turned off");
        LifecycleApp app;
        app.mRegKey = "Vantok\\LumoAppFramework\\LifecycleTest";
        if (!write) {
            app.mWriteSoundCache = false;
        }
        app.StartUp();
        // The cast gives null for any other manager type, and the assertion then ends that pass.
        auto* manager = dynamic_cast<Lumo::DSoundManager*>(app.mSoundManager);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->WritesSoundCache(), write);
    }
}

TEST_F(AppLifecycleTest, GameStandsStillWithoutTheFocus) {
    Lumo::GameApp app;
    app.mActive = false;
    // The update counts as done, so nothing catches up once the focus is back.
    EXPECT_TRUE(app.UpdateIfAllowed());
    EXPECT_EQ(app.mUpdateCount, 0);
    app.mActive = true;
    EXPECT_TRUE(app.UpdateIfAllowed());
    EXPECT_EQ(app.mUpdateCount, 1);
}

TEST(GameAppDeathTest, MissingResourceManifestIsFatal) {
    // The threadsafe style runs the death statement in a freshly started copy of the test program
    // instead of a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LumoTest::TempDir home;
    home.UseAsHome();
    // The program folder is the empty temporary home, so properties.resources.xml is absent and
    // StartUp must exit with code 1 and print that message.
    EXPECT_EXIT(
        {
            Lumo::GameApp app;
            app.mProgramFolder = home.Path().string();
            app.StartUp();
        },
        ::testing::ExitedWithCode(1), "Resource file not found: properties.resources.xml");
}

TEST(SilentMusicTest, TheBasePlayerPlaysNothing) {
    Lumo::MusicInterface music;
    // The base player fails to load, playing is a no-op, and nothing reports as playing.
    EXPECT_FALSE(music.LoadMusic(4, "data/music/main_menu_music.ogg"));
    music.PlayMusic(4, 0, false);
    EXPECT_FALSE(music.IsPlaying(4));
}

}  // namespace
