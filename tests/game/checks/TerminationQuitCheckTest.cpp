// A termination signal (a kill, a logout) in the whole game headless, in the
// first session of a fresh home, once the display's test has switched
// hardware acceleration on, so that the end of the run has a question to
// ask. The signal goes the program's own way: SDL turns it into a quit event
// and the desktop pump into the end of the session. The run ends within a
// few updates, shows no question, and saves what a quit saves, with each
// question's default answer (keep hardware acceleration on).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "app/DesktopWindowSystem.h"
#include "app/WindowSystem.h"
#include "core/TextUtils.h"
#include "game/app/GameApp.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/MainMenuScreen.h"
#include "game/toolkit/WindowManager.h"
#include "platform/files/UserFolders.h"
#include "platform/settings/SettingsStore.h"

namespace {

// The desktop's window system, whose boxes are written down instead of shown
// (a shown box waits for somebody to answer it); each takes its default.
class RecordingDesktop : public Lumo::DesktopWindowSystem {
public:
    using DesktopWindowSystem::DesktopWindowSystem;

    int ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                       unsigned type) override {
        mShown.push_back(caption + L": " + text);
        return Lumo::HeadlessWindowSystem::DefaultAnswer(type);
    }

    std::vector<std::wstring> mShown;
};

// A handler of SDL's own turns the signal into a quit event.
bool TerminationIsHandled() {
    struct sigaction action {};
    return sigaction(SIGTERM, nullptr, &action) == 0 && action.sa_handler != SIG_DFL &&
           action.sa_handler != SIG_IGN;
}

TEST(TerminationQuitCheckTest, ATerminationSignalEndsTheFirstSessionPromptlyAskingNothing) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    auto app = std::make_unique<LumoTest::ObservedGame>();
    RecordingDesktop windows(*app);
    app->SetWindowSystem(&windows);
    app->mDrawOneIn = 10;
    app->StartUp();

    // The first player is named and chosen on the main menu.
    Lumo::MainMenuScreen* menu = app->GetMainMenuScreen();
    ASSERT_TRUE(app->StepUntil(
        [&] { return app->GetWindowManager()->FindOpenWindow("SelectPlayerNameWindow"); }, 200000));
    ASSERT_TRUE(app->StepUpdates(40));
    // The name once the menu shows: keys given while it fades in are held back.
    ASSERT_TRUE(app->StepUntil([&] { return !app->mInputHold.IsOn(); }, 2000));
    LumoTest::GardenPlayer hand(*app);
    hand.EnterName("Ann");
    ASSERT_TRUE(app->StepUpdates(20));
    hand.Click(280 + 95 + 75, 280 + 262 + 26);  // the player window's OK
    ASSERT_TRUE(app->StepUntil(
        [&] { return !menu->HasChild(menu->GetChangePlayer()) && menu->GetPendingButton() == -1; },
        2000));
    ASSERT_TRUE(std::filesystem::exists(home.ProfileFile("Ann")));
    ASSERT_TRUE(app->mSwitched3D) << "the first session did not switch hardware acceleration";
    ASSERT_TRUE(windows.mShown.empty()) << Lumo::NarrowText(windows.mShown.front());

    ASSERT_TRUE(TerminationIsHandled());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    const int updatesAtSignal = app->mUpdateCount;
    for (int step = 0; step < 1000 && app->Step(); ++step) {
    }
    EXPECT_TRUE(app->mShutdown) << "the run goes on after the signal";
    // The loop may be between pumps when the signal comes: it finishes the
    // update it is in, and the next pump ends the run.
    EXPECT_LE(app->mUpdateCount - updatesAtSignal, 2);

    const std::string key = app->GetSettingsKey();
    app.reset();
    EXPECT_TRUE(windows.mShown.empty()) << Lumo::NarrowText(windows.mShown.front());

    Lumo::Platform::SettingsStore store(Lumo::Platform::ConfigFolder());
    uint32_t is3D = 0;
    EXPECT_TRUE(store.ReadDWord(key, "Is3D", is3D));
    EXPECT_EQ(is3D, 1u);
    std::string lastPlayer;
    EXPECT_TRUE(store.ReadString(key, Lumo::ChangePlayer::kLastPlayerSetting, lastPlayer));
    EXPECT_EQ(lastPlayer, "Ann");
    EXPECT_TRUE(std::filesystem::exists(home.ProfileFile("Ann")));
}

}  // namespace
