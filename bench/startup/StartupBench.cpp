// The whole game on the sample data, headless: start-up from creating the game
// application to the first drawn frame of the main menu, and a level load from
// the end of the map to the first drawn frame of the play screen, each read
// from the folders of the sample data and from main.pak alone. The clock is
// fake: the logo's and the loading screen's waits pass at once, so the figures
// are the work itself. Then one update plus draw of a play-screen frame of the
// real game with grown trees, pests, particles and the HUD.
//
// Needs the sample data in the build's bin/ folder (target sampledata) and,
// for the archive runs, main.pak (target main_pak); without them a run is
// skipped with a message.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/app/AppTestSupport.h"
#include "../../tests/game/support/StartPageSupport.h"
#include "data/AlterPak.h"
#include "game/app/GameApp.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/play/PestsInfest.h"
#include "game/profile/PlayerProfile.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TPest.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace {

namespace fs = std::filesystem;

// A level of the first garden with two trees.
constexpr int kLevel = 4;
// How far the fake clock moves between two steps of the loop: a few updates
// at a time, as a slow frame would, so waits pass without drawing every update.
constexpr uint32_t kStepMs = 500;
constexpr int kStepLimit = 200000;

// A scratch folder removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string path = (fs::temp_directory_path() / "fenwold-bench-XXXXXX").string();
        if (mkdtemp(path.data()) != nullptr) {
            mPath = path;
        }
    }
    ~ScratchFolder() {
        if (!mPath.empty()) {
            std::error_code ignored;
            fs::remove_all(mPath, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool Usable() const { return !mPath.empty(); }
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

// The game's files: a folder that sees the sample data's folders (through
// links) or only main.pak, and a fresh home with a player "Bench" so that no
// name window opens. The application works in this folder and reads the
// archive through a pak interface of its own.
class GameFolders {
public:
    explicit GameFolders(bool fromArchive) : mPrevious(fs::current_path()) {
        const fs::path program = Lumo::Platform::ProgramFolder();
        if (!mData.Usable() || !mHome.Usable()) {
            mError = "no scratch folder";
            return;
        }
        if (!fs::exists(program / "properties/resources.xml")) {
            mError = "the sample data is not built beside the benchmark (target sampledata)";
            return;
        }
        std::error_code failed;
        if (fromArchive) {
            if (!fs::exists(program / "main.pak")) {
                mError = "main.pak not found beside the program (target main_pak)";
                return;
            }
            fs::create_symlink(program / "main.pak", mData.Path() / "main.pak", failed);
        } else {
            for (const char* folder : {"data", "properties"}) {
                fs::create_directory_symlink(program / folder, mData.Path() / folder, failed);
            }
        }
        if (failed) {
            mError = "cannot link the sample data: " + failed.message();
            return;
        }
        for (const char* sub : {"config", "data/Omberlu/Fenwold", "runtime"}) {
            fs::create_directories(mHome.Path() / sub);
        }
        fs::permissions(mHome.Path() / "runtime", fs::perms::owner_all);
        std::FILE* profile =
            std::fopen((mHome.Path() / "data/Omberlu/Fenwold/Bench.pfl").c_str(), "wb");
        if (profile != nullptr) {
            std::fclose(profile);
        }
        setenv("HOME", mHome.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mHome.Path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome.Path() / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (mHome.Path() / "runtime").c_str(), 1);
        fs::current_path(mData.Path());
    }
    ~GameFolders() {
        std::error_code ignored;
        fs::current_path(mPrevious, ignored);
    }
    const std::string& Error() const { return mError; }

private:
    fs::path mPrevious;
    ScratchFolder mData;
    ScratchFolder mHome;
    std::string mError;
};

// The game on the fake clock, staying in the benchmark's working folder.
class BenchGame : public Lumo::GameApp {
public:
    BenchGame() { SetClock(&mClock); }
    bool KeepCurrentDirectory(const std::string&) override { return true; }

    // Steps the loop until `ready` holds and a frame has been drawn after
    // that; false when the game ended or never got there.
    template <typename Ready>
    bool RunUntilDrawn(Ready ready) {
        int drawsWhenReady = -1;
        for (int step = 0; step < kStepLimit && !mShutdown; ++step) {
            mClock.Advance(kStepMs);
            WaitForLoadingThread();
            if (!ProcessStep(nullptr)) {
                return false;
            }
            if (drawsWhenReady < 0 && ready()) {
                drawsWhenReady = mDrawCount;
            }
            if (drawsWhenReady >= 0 && mDrawCount > drawsWhenReady) {
                return true;
            }
        }
        return false;
    }
    bool Shows(Lumo::Widget* screen) const {
        return screen != nullptr && mWidgetManager->HasChild(screen);
    }
    bool ToMainMenu() {
        return RunUntilDrawn([this] { return Shows(GetMainMenuScreen()); });
    }
    bool ToMap() {
        EndScreen(kMainMenuScreen);
        return RunUntilDrawn([this] { return Shows(GetMapScreen()); });
    }
    // The map ends with the level chosen; the play screen's first frame.
    bool ToLevel(int level) {
        GetMapScreen()->SetChosenLevel(level);
        EndScreen(kMapScreen);
        return RunUntilDrawn([this] { return Shows(GetGameScreen()); });
    }

    LumoTest::FakeClock mClock;
};

// One game with its own folders and pak interface; the application is made
// by Start so that its creation can be timed.
class GameRun {
public:
    explicit GameRun(bool fromArchive) : mFolders(fromArchive) {
        mPreviousPak = gPakInterface;
        gPakInterface = &mPak;
        static const char* argv[] = {"fenwold"};
        Lumo::SetProgramArguments(1, argv);
        Lumo::PlayerProfile::GetInstance().Reset();
        Lumo::PlayerProfile::GetInstance().SetName(L"Bench");
    }
    ~GameRun() {
        if (mApp != nullptr) {
            mApp->Quit();
            mApp.reset();
        }
        Lumo::PlayerProfile::GetInstance().Reset();
        Lumo::SetProgramArguments(0, nullptr);
        gPakInterface = mPreviousPak;
    }
    const std::string& Error() const { return mFolders.Error(); }
    BenchGame& Start() {
        mApp = std::make_unique<BenchGame>();
        mApp->StartUp();
        return *mApp;
    }
    BenchGame& App() { return *mApp; }

private:
    GameFolders mFolders;
    Lumo::AlterPak mPak;
    PakInterface* mPreviousPak = nullptr;
    std::unique_ptr<BenchGame> mApp;
};

// Only the span itself is timed (manual time): set-up and tear-down of the
// folders and the application are not.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StartUpToMainMenu(benchmark::State& state) {
    const bool fromArchive = state.range(0) != 0;
    for (auto _ : state) {
        GameRun run(fromArchive);
        if (!run.Error().empty()) {
            state.SkipWithError(run.Error().c_str());
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool reached = run.Start().ToMainMenu();
        state.SetIterationTime(SecondsSince(start));
        if (!reached) {
            state.SkipWithError("the main menu never showed");
            return;
        }
        state.counters["updates"] = run.App().mUpdateCount;
        state.counters["frames"] = run.App().mDrawCount.load();
    }
}
BENCHMARK(BM_StartUpToMainMenu)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pak")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_LevelLoad(benchmark::State& state) {
    const bool fromArchive = state.range(0) != 0;
    for (auto _ : state) {
        GameRun run(fromArchive);
        if (!run.Error().empty()) {
            state.SkipWithError(run.Error().c_str());
            return;
        }
        BenchGame& game = run.Start();
        if (!game.ToMainMenu() || !game.ToMap()) {
            state.SkipWithError("the map never showed");
            return;
        }
        const int updates = game.mUpdateCount;
        const auto start = std::chrono::steady_clock::now();
        const bool reached = game.ToLevel(kLevel);
        state.SetIterationTime(SecondsSince(start));
        if (!reached) {
            state.SkipWithError("the play screen never showed");
            return;
        }
        state.counters["updates"] = game.mUpdateCount - updates;
    }
}
BENCHMARK(BM_LevelLoad)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pak")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The level as the player sees it after a while: the start page closed by its
// OK, the trees grown to their last phase (two minutes of play in which every
// ready bud opens at once), a worm, a larva and a raven in the garden, the
// level's clock held at its start so that it never ends.
class PlayedLevel {
public:
    explicit PlayedLevel(GameRun& run) : mRun(run) {}

    std::string Prepare() {
        BenchGame& game = mRun.Start();
        if (!game.ToMainMenu() || !game.ToMap() || !game.ToLevel(kLevel)) {
            return "the play screen never showed";
        }
        if (!CloseStartPage()) {
            return "the start page never closed";
        }
        Lumo::GameScreen& screen = *game.GetGameScreen();
        Lumo::tworld& world = screen.GetLevelMgr()->GetWorld();
        for (int update = 1; update <= 12000; ++update) {
            screen.UpdateSmooth(1.0f);
            screen.GetStats().elapsed = 0.0f;
            if (update % 50 == 0) {
                GrowReadyBuds(world);
            }
        }
        world.level.num_fruits_to_spawn_worm = 0;
        world.level.num_leafs_to_spawn_larva = 0;
        world.level.num_fruits_to_spawn_raven = 0;
        auto* pests = dynamic_cast<Lumo::PestsInfest*>(screen.GetPests());
        if (pests == nullptr) {
            return "the play screen has no pests";
        }
        for (const char* kind : {"worm", "larva", "raven"}) {
            mPests += pests->SpawnPest(kind) != nullptr ? 1 : 0;
        }
        return "";
    }

    // One update and the frame drawn after it, as the game's loop runs them.
    void Frame() {
        BenchGame& game = mRun.App();
        const int draws = game.mDrawCount;
        for (int step = 0; step < 8 && game.mDrawCount == draws; ++step) {
            game.mClock.Advance(10);
            game.ProcessStep(nullptr);
        }
        game.GetGameScreen()->GetStats().elapsed = 0.0f;
    }
    int Pests() const { return mPests; }

private:
    bool CloseStartPage() {
        BenchGame& game = mRun.App();
        bool pressed = false;
        return game.RunUntilDrawn([&] {
            Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
            if (start == nullptr) {
                return true;
            }
            if (!pressed && start->mVisible && start->IsAppearComplete()) {
                pressed = true;
                const Lumo::Point ok = LumoTest::StartPageOkCentre(*start);
                const uint32_t at = Lumo::Platform::MakeLParam(ok.mX, ok.mY);
                for (uint32_t kind :
                     {Lumo::Platform::Msg::MouseMove, Lumo::Platform::Msg::LButtonDown,
                      Lumo::Platform::Msg::LButtonUp}) {
                    game.mInputQueue.Append({0, kind, 0, at});
                }
            }
            return false;
        });
    }
    static void GrowReadyBuds(Lumo::tworld& world) {
        for (int i = 0; i < world.get_tree_item_count(); ++i) {
            std::vector<Lumo::tshape*> buds;
            Lumo::tshape::collect_ready_buds(world.get_tree_item(i)->get_tree().get_trunk(), buds);
            for (Lumo::tshape* bud : buds) {
                if (bud->is_clickable() && !bud->is_grown()) {
                    bud->grow();
                }
            }
        }
    }

    GameRun& mRun;
    int mPests = 0;
};

void BM_PlayFrameInGame(benchmark::State& state) {
    GameRun run(false);
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    PlayedLevel level(run);
    const std::string error = level.Prepare();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        level.Frame();
    }
    Lumo::GameScreen& screen = *run.App().GetGameScreen();
    int alive = 0;
    for (Lumo::titem* root : screen.GetLevelMgr()->GetRoots()) {
        std::vector<Lumo::titem*> pests;
        Lumo::titem::collect_by_item_type(root, Lumo::titem_templ::kPest, pests);
        alive += static_cast<int>(pests.size());
    }
    state.counters["pests_spawned"] = level.Pests();
    state.counters["pests_now"] = alive;
    state.counters["trees"] = screen.GetLevelMgr()->GetWorld().get_tree_item_count();
    state.SetLabel(run.App().Is3DEnabled() ? "3D road" : "surface road");
}
BENCHMARK(BM_PlayFrameInGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
