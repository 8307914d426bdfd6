// The sample data's resource manifest: parsing it, and loading every group it
// names (pictures decoded, fonts built, sounds found), read from the folders
// beside the program and from main.pak alone.
//
// Needs the sample data in the build's bin/ folder (and main.pak, built with
// "cmake --build build --target main_pak", for the archive runs); a run
// without it is skipped with a message.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../../tests/assets/TestResourceHost.h"
#include "assets/ResourceManager.h"
#include "data/AlterPak.h"
#include "platform/files/UserFolders.h"

namespace {

namespace fs = std::filesystem;

const char* kManifest = "properties/resources.xml";

// Works in the program's folder (where the sample data lies) or in an empty
// folder where only main.pak can answer.
class DataFolder {
public:
    explicit DataFolder(bool fromArchive) : mPrevious(fs::current_path()) {
        const fs::path program = Lumo::Platform::ProgramFolder();
        if (!fromArchive) {
            fs::current_path(program);
            return;
        }
        std::string scratch = (fs::temp_directory_path() / "fenwold-bench-XXXXXX").string();
        if (mkdtemp(scratch.data()) == nullptr) {
            mUsable = false;
            return;
        }
        mScratch = scratch;
        fs::current_path(mScratch);
        mPrevPak = gPakInterface;
        gPakInterface = &mPak;
        mUsable = mPak.AddPakFile((program / "main.pak").string().c_str());
    }
    ~DataFolder() {
        fs::current_path(mPrevious);
        if (mPrevPak != nullptr)
            gPakInterface = mPrevPak;
        if (!mScratch.empty())
            fs::remove_all(mScratch);
    }
    bool Usable() const { return mUsable; }

private:
    fs::path mPrevious;
    fs::path mScratch;
    Lumo::AlterPak mPak;
    PakInterface* mPrevPak = nullptr;
    bool mUsable = true;
};

// False (and the state skipped) when there is no sample data to measure.
bool HasSampleData(benchmark::State& state, bool fromArchive, const DataFolder& folder) {
    if (!folder.Usable()) {
        state.SkipWithError("main.pak not found beside the program (build target main_pak)");
        return false;
    }
    LumoTest::TestResourceHost host;
    Lumo::ResourceManager manager(&host);
    if (!manager.ParseResourcesFile(kManifest) || manager.GetNumResources("") == 0) {
        state.SkipWithError(fromArchive ? "main.pak holds no sample manifest"
                                        : "no sample manifest beside the program");
        return false;
    }
    return true;
}

void BM_ParseManifest(benchmark::State& state) {
    const bool fromArchive = state.range(0) != 0;
    DataFolder folder(fromArchive);
    if (!HasSampleData(state, fromArchive, folder))
        return;
    int resources = 0;
    for (auto _ : state) {
        Lumo::ResourceManager manager(nullptr);
        benchmark::DoNotOptimize(manager.ParseResourcesFile(kManifest));
        resources = manager.GetNumResources("");
    }
    state.counters["resources"] = resources;
}
BENCHMARK(BM_ParseManifest)->Arg(0)->Arg(1)->ArgName("pak")->Unit(benchmark::kMillisecond);

void BM_LoadAllGroups(benchmark::State& state) {
    const bool fromArchive = state.range(0) != 0;
    DataFolder folder(fromArchive);
    if (!HasSampleData(state, fromArchive, folder))
        return;
    int pictures = 0;
    for (auto _ : state) {
        LumoTest::TestResourceHost host;
        auto manager = std::make_unique<Lumo::ResourceManager>(&host);
        manager->ParseResourcesFile(kManifest);
        for (const std::string& group : manager->GetGroupIds()) {
            if (!manager->LoadResources(group)) {
                state.SkipWithError(manager->GetErrorText().c_str());
                return;
            }
        }
        pictures = host.pictureLoads;
        manager.reset();
    }
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_LoadAllGroups)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pak")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
