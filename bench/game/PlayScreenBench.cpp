// One frame of the play screen on a sample level whose trees were first
// grown to their last phase with leaves, flowers and fruit: the update
// (UpdateSmooth(1)) and the picture (Draw into the 800 x 600 screen), apart
// and together, on the memory road (a 32-bit memory image) and on the 3D
// road (the display's screen image with 3D on).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "../../tests/assets/TestResourceHost.h"
#include "../../tests/render/display/DisplayTestSupport.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/play/GameScreen.h"
#include "platform/files/UserFolders.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

// A level of the first group with two trees.
constexpr int kLevel = 4;
// Groups are loaded and bound in this order, and deleted in the same order.
constexpr const char* kGroups[] = {"Init", "Particles", "Levels", "Game"};

// Loads the sample resources, starts level kLevel and grows it once; every benchmark then shares
// this one state.
class GrownLevel {
public:
    GrownLevel() {
        // Relative resource paths, such as the resources file below, resolve against the program's
        // folder.
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        mResources = std::make_unique<Lumo::ResourceManager>(&mHost);
        mOk = mResources->ParseResourcesFile("properties\\resources.xml");
        // The && chain stops at the first group that fails to load or bind, leaving mOk false.
        // FindBinder returns a function, which is then called on the manager.
        for (const char* group : kGroups) {
            mOk = mOk && mResources->LoadResources(group) &&
                  Lumo::ResCatalog::FindBinder(group)(mResources.get());
        }
        if (!mOk) {
            return;
        }
        mApp.mResourceManager = mResources.get();
        mEffects = std::make_unique<Lumo::TParticleSystemMgr>(mResources.get());
        mEffects->LoadTemplates();
        mShops = std::make_unique<Lumo::ConfigMgr>();
        mShops->Load();
        // A fixed seed fills the random table, so growth and play take the same course on every
        // run.
        Lumo::RandomTable::Fill(1234);
        mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
        // Gives the screen the same 800 x 600 size that Target draws into.
        mScreen->Resize(0, 0, 800, 600);
        mOk = mScreen->StartLevel(kLevel);
        mScreen->SetupLevel();
        Grow();
    }
    // The screen goes first, then the app's pointer to the manager, and only then the groups'
    // resources. Members declared earlier, such as mHost before mResources, are destroyed later,
    // so the host outlives the manager.
    ~GrownLevel() {
        mScreen.reset();
        mApp.mResourceManager = nullptr;
        for (const char* group : kGroups) {
            Lumo::ResCatalog::DeleteGroupResources(mResources.get(), group);
        }
    }

    bool Ok() const { return mOk; }
    Lumo::GameScreen& Screen() { return *mScreen; }
    // The level's clock stays at its start, so that the level never ends.
    void Update() {
        mScreen->UpdateSmooth(1.0f);
        mScreen->GetStats().elapsed = 0.0f;
    }

    // Over every tree, counts the shapes with alpha above zero and, among them, the fruits; the
    // bool from the fruit test adds as 0 or 1. items is the number of the level manager's roots.
    void Count(benchmark::State& state) {
        Lumo::tworld& world = mScreen->GetLevelMgr()->GetWorld();
        int shapes = 0;
        int fruits = 0;
        for (int i = 0; i < world.get_tree_item_count(); ++i) {
            std::vector<Lumo::tshape*> all;
            Lumo::tshape::collect_all(world.get_tree_item(i)->get_tree().get_trunk(), all);
            for (Lumo::tshape* shape : all) {
                shapes += shape->get_alpha() > 0.0f ? 1 : 0;
                fruits += shape->get_kind() == Lumo::tshape::kFruit && shape->get_alpha() > 0.0f;
            }
        }
        state.counters["trees"] = world.get_tree_item_count();
        state.counters["shapes"] = shapes;
        state.counters["fruits"] = fruits;
        state.counters["items"] = static_cast<double>(mScreen->GetLevelMgr()->GetRoots().size());
    }

private:
    // Two minutes of play in which every ready bud opens at once.
    void Grow() {
        Lumo::tworld& world = mScreen->GetLevelMgr()->GetWorld();
        // Runs 12000 updates. On every 50th, 240 times in all, each tree's ready buds that are
        // clickable and not yet grown are grown.
        for (int frame = 1; frame <= 12000; ++frame) {
            Update();
            if (frame % 50 != 0) {
                continue;
            }
            for (int i = 0; i < world.get_tree_item_count(); ++i) {
                std::vector<Lumo::tshape*> buds;
                Lumo::tshape::collect_ready_buds(world.get_tree_item(i)->get_tree().get_trunk(),
                                                 buds);
                for (Lumo::tshape* bud : buds) {
                    if (bud->is_clickable() && !bud->is_grown()) {
                        bud->grow();
                    }
                }
            }
        }
    }

    LumoTest::TestResourceHost mHost;
    std::unique_ptr<Lumo::ResourceManager> mResources;
    Lumo::GameApp mApp;
    std::unique_ptr<Lumo::TParticleSystemMgr> mEffects;
    std::unique_ptr<Lumo::ConfigMgr> mShops;
    std::unique_ptr<Lumo::GameScreen> mScreen;
    bool mOk = false;
};

// A function-local static, built by the first benchmark that runs. All later benchmarks in the
// process reuse it, with every update already made carried over, and it is destroyed at exit.
GrownLevel& Level() {
    static GrownLevel level;
    return level;
}

// The screen to draw on: a memory image, or the 3D display's screen image.
class Target {
public:
    // On the 3D road, mImage stays null when set-up fails, which Run reports as a skip. mDisplay
    // holds the display for as long as the Target lives.
    explicit Target(bool use3D) {
        if (use3D) {
            mDisplay = LumoTest::MakeDisplay(true);
            if (mDisplay->SetUpDisplay(nullptr, true) == Lumo::DDInterface::RESULT_OK) {
                mImage = mDisplay->GetScreenDDImage();
            }
        } else {
            // The memory road draws into this object's own 800 x 600 image.
            mMemory.SetSize(800, 600);
            mImage = &mMemory;
        }
    }
    Lumo::Image* Get() { return mImage; }

private:
    std::unique_ptr<Lumo::DDInterface> mDisplay;
    Lumo::MemoryImage mMemory;
    Lumo::Image* mImage = nullptr;
};

// update and draw pick what each iteration does, and use3D picks the Target. A Graphics is made
// inside the loop, so its construction counts in the draw time.
void Run(benchmark::State& state, bool update, bool draw, bool use3D) {
    GrownLevel& level = Level();
    if (!level.Ok()) {
        state.SkipWithError("the sample data is not built beside the benchmark");
        return;
    }
    Target target(use3D);
    if (target.Get() == nullptr) {
        state.SkipWithError("display set-up failed");
        return;
    }
    for (auto _ : state) {
        if (update) {
            level.Update();
        }
        if (draw) {
            Lumo::Graphics graphics(target.Get());
            level.Screen().Draw(graphics);
        }
        benchmark::ClobberMemory();
    }
    // The counters describe the level as it stands after this run's updates.
    level.Count(state);
}

void BM_PlayFrameMemory(benchmark::State& state) {
    Run(state, true, true, false);
}
void BM_PlayUpdate(benchmark::State& state) {
    Run(state, true, false, false);
}
void BM_PlayDrawMemory(benchmark::State& state) {
    Run(state, false, true, false);
}
void BM_PlayFrame3D(benchmark::State& state) {
    Run(state, true, true, true);
}
void BM_PlayDraw3D(benchmark::State& state) {
    Run(state, false, true, true);
}

}  // namespace

BENCHMARK(BM_PlayFrameMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayDrawMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrame3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayDraw3D)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
