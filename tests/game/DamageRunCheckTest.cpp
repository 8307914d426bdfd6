// The whole game on damaged files, headless on a fake clock: a player file
// cut short is kept aside, reported, and its player starts anew without a
// window; a sample set that lacks one of its optional property files still
// plays a level from the map to its end and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../app/AppTestSupport.h"
#include "StartPageSupport.h"
#include "TempDir.h"
#include "game/ChangePlayer.h"
#include "game/Comix.h"
#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"
#include "game/PlayerProfile.h"
#include "game/StartLevelDlg.h"
#include "game/WindowManager.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/DefaultGUIResourceSet.h"
#include "widgets/gui/GUIResourceSet.h"

namespace {

namespace fs = std::filesystem;
namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;
using Lumo::PlayerProfile;

class DamagedGame : public GameApp {
public:
    DamagedGame() { SetClock(&mClock); }

    // Steps the game until the condition holds; false when it never does.
    template <typename Condition>
    bool RunUntil(Condition condition, int maxSteps = 60000) {
        for (int step = 0; step < maxSteps && !mShutdown; ++step) {
            mClock.Advance(10);
            WaitForLoadingThread();
            if (!ProcessStep(nullptr)) {
                return false;
            }
            if (condition()) {
                return true;
            }
        }
        return false;
    }
    bool Shown(Lumo::Widget* widget) { return mWidgetManager->HasChild(widget); }
    void PressEnter() {
        mInputQueue.Append({0, Msg::KeyDown, 13, 0});
        mInputQueue.Append({0, Msg::KeyUp, 13, 0});
    }
    void Click(const Lumo::Point& at) {
        const uint32_t where = Lumo::Platform::MakeLParam(at.mX, at.mY);
        mInputQueue.Append({0, Msg::MouseMove, 0, where});
        mInputQueue.Append({0, Msg::LButtonDown, 0, where});
        mInputQueue.Append({0, Msg::LButtonUp, 0, where});
    }

    LumoTest::FakeClock mClock;
};

// One start of the game: from StartUp to Quit, arguments set and unset.
class GameRun {
public:
    explicit GameRun(const std::string& dataFolder = {}) {
        mChangeDir = "-changedir=" + dataFolder;
        const char* argv[] = {"fenwold", mChangeDir.c_str()};
        Lumo::SetProgramArguments(dataFolder.empty() ? 1 : 2, argv);
        mApp = std::make_unique<DamagedGame>();
        mApp->StartUp();
    }
    ~GameRun() {
        mApp->Quit();
        mApp.reset();
        // The game's control skin borrows the fonts of the application just
        // gone: later tests get the plain skin.
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
            new Lumo::GUI::DefaultGUIResourceSet());
        Lumo::SetProgramArguments(0, nullptr);
        // A reset keeps the hints option; later tests expect the first one.
        PlayerProfile::GetInstance().Reset();
        PlayerProfile::GetInstance().mShowHints = false;
    }
    DamagedGame& operator*() { return *mApp; }
    DamagedGame* operator->() { return mApp.get(); }

private:
    std::string mChangeDir;
    std::unique_ptr<DamagedGame> mApp;
};

bool SampleDataBuilt() {
    return std::ifstream(Lumo::Platform::ProgramFolder() + "properties/resources.xml").good();
}

TEST(DamageRunCheckTest, APlayerFileCutShortIsKeptAsideReportedAndThePlayerStartsAnew) {
    if (!SampleDataBuilt()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    const fs::path folder = home / "data/Omberlu/Fenwold";
    // Some player exists: the very first start would switch to full screen.
    LumoTest::WriteFile(folder / "Ann.pfl", "");
    PlayerProfile& profile = PlayerProfile::GetInstance();
    profile.Reset();
    std::string cut;
    {
        // Tester plays a while: a won level and money in the file, and the
        // game remembers Tester as the last player.
        GameRun run;
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(run->GetMainMenuScreen()); }));
        ASSERT_TRUE(profile.Load(L"Tester"));
        run->StoreSettingString("Tester", Lumo::ChangePlayer::kLastPlayerSetting);
        Lumo::LevelStats win;
        win.result = Lumo::LevelStats::kWon;
        win.levelGlobalId = 0;
        win.total = 700;
        profile.StoreLevelResult(win);
        ASSERT_EQ(profile.mMoney, 700);
        const std::string whole = LumoTest::ReadFile(folder / "Tester.pfl");
        ASSERT_NE(whole.find("700"), std::string::npos);
        cut = whole.substr(0, whole.size() / 2);
    }
    LumoTest::WriteFile(folder / "Tester.pfl", cut);

    testing::internal::CaptureStderr();
    {
        GameRun run;
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(run->GetMainMenuScreen()); }));
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("Tester.pfl.corrupt"), std::string::npos) << reported;
        // Tester is loaded without asking, as a new player.
        EXPECT_EQ(profile.GetName(), L"Tester");
        EXPECT_EQ(run->GetWindowManager()->FindOpenWindow("ChangePlayer"), nullptr);
        EXPECT_EQ(profile.mMoney, 0);
        EXPECT_EQ(profile.CountWonLevels(), 0);
        // On the map the new player gets the start comic and the first land.
        run->OnMainMenuButton(0);
        Lumo::MapScreen* map = run->GetMapScreen();
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(map); }));
        ASSERT_TRUE(run->RunUntil([&] { return map->HasChild(map->GetComix()); }, 600));
        EXPECT_FALSE(profile.IsLevelWon(0));
    }
    // The damaged bytes are kept as they were, and a new file stands in
    // Tester's place; a further start loads that one without damage.
    EXPECT_EQ(LumoTest::ReadFile(folder / "Tester.pfl.corrupt"), cut);
    EXPECT_FALSE(fs::exists(folder / "Tester.pfl.corrupt.2"));
    const std::string fresh = LumoTest::ReadFile(folder / "Tester.pfl");
    EXPECT_NE(fresh.find("<player"), std::string::npos);
    testing::internal::CaptureStderr();
    {
        GameRun run;
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(run->GetMainMenuScreen()); }));
        EXPECT_EQ(profile.GetName(), L"Tester");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("could not be read"), std::string::npos);
    EXPECT_EQ(LumoTest::ReadFile(folder / "Tester.pfl.corrupt"), cut);
}

// A copy of the sample set without one property file: the pictures and
// sounds are shared with the built set, the properties are copied.
class MissingPropertyRunCheckTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingPropertyRunCheckTest, ALevelPlaysToItsEndAndTheMapComesBack) {
    if (!SampleDataBuilt()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    const fs::path data = home / "game";
    const fs::path built = Lumo::Platform::ProgramFolder();
    fs::create_directories(data);
    fs::copy(built / "properties", data / "properties", fs::copy_options::recursive);
    fs::create_directory_symlink(built / "data", data / "data");
    fs::copy_file(built / "top.hs", data / "top.hs");
    ASSERT_TRUE(fs::remove(data / GetParam()));
    // The first level ends after a few seconds, so the run gets to its end.
    std::string levels = LumoTest::ReadFile(data / "properties/levels.xml");
    const std::string firstTask = "<Task score=\"200\" time=\"120\" />";
    ASSERT_NE(levels.find(firstTask), std::string::npos);
    levels.replace(levels.find(firstTask), firstTask.size(), "<Task score=\"0\" time=\"8\" />");
    LumoTest::WriteFile(data / "properties/levels.xml", levels);

    LumoTest::WriteFile(home / "data/Omberlu/Fenwold/Ann.pfl", "");
    PlayerProfile& profile = PlayerProfile::GetInstance();
    profile.Reset();
    const fs::path before = fs::current_path();
    {
        GameRun run(data.string());
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(run->GetMainMenuScreen()); }));
        ASSERT_TRUE(profile.Load(L"Tester"));
        run->OnMainMenuButton(0);
        Lumo::MapScreen* map = run->GetMapScreen();
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(map); }));
        run->RunUntil([] { return false; }, 100);
        map->SetChosenLevel(0);
        run->EndScreen(GameApp::kMapScreen);
        Lumo::GameScreen* play = run->GetGameScreen();
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(play); }));
        // The start page is closed with its OK button, hints with Enter.
        ASSERT_TRUE(run->RunUntil([&] {
            Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
            return start != nullptr && start->mVisible && start->IsAppearComplete();
        }));
        run->Click(LumoTest::StartPageOkCentre(*LumoTest::OpenStartPage()));
        ASSERT_TRUE(run->RunUntil([&] {
            if (run->FindDialog(Lumo::GameScreen::kHintDialogId) != nullptr &&
                run->mUpdateCount % 20 == 0) {
                run->PressEnter();
            }
            return play->GetLevelState() != Lumo::GameScreen::kLevelRunning;
        }));
        EXPECT_EQ(play->GetLevelState(), Lumo::GameScreen::kLevelWon);
        run->RunUntil([] { return false; }, 300);
        run->EndScreen(GameApp::kPlayScreen);
        ASSERT_TRUE(run->RunUntil([&] { return run->Shown(map); }));
        run->RunUntil([] { return false; }, 100);
        EXPECT_TRUE(profile.IsLevelWon(0));
    }
    fs::current_path(before);
}

INSTANTIATE_TEST_SUITE_P(Files, MissingPropertyRunCheckTest,
                         ::testing::Values("properties/combos.xml", "properties/hud.xml",
                                           "properties/mapcomix.xml"));

}  // namespace
