#include "game/GameApp.h"

#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "ext/ResourceManager.h"
#include "world/RandomTable.h"

namespace Lumo {

GameApp::GameApp() {
    mCompanyName = "Omberlu";
    mProductName = "Fenwold";
    mProductVersion = "1.00";
    mTitle = L"Fenwold - 1.00";
    mRegKey = "Vantok\\LumoAppFramework\\FenwoldGame";
    mWidth = 800;
    mHeight = 600;
    mColorDepth = 32;
    mVSyncUpdates = true;
    mStartLoadingThreadAtRun = false;
    mAutoEnable3D = true;
    mWidescreenAware = true;
    SetMusicVolume(0.5);
    // Handed over as a float, so the stored volume is 0.20000000298023224.
    SetSfxVolume(0.2f);
}

bool GameApp::UpdateIfAllowed() {
    if (!mActive) {
        return false;
    }
    return LumoAppBase::UpdateIfAllowed();
}

void GameApp::PerformFractionalUpdate(float amount) {
    if (!mActive) {
        return;
    }
    LumoAppBase::PerformFractionalUpdate(amount);
}

void GameApp::StartUp() {
    // The setting below is read before the framework's start-up: a second
    // copy must have left by then.
    LeaveIfAnotherCopyRuns();
    FetchSettingFlag("WidescreenAware", mWidescreenAware);
    LumoAppBase::StartUp();
    LoadResourcesFile();
    // The groups the first screens need, each bound to the catalog at once.
    for (const char* group : {"Init", "LoadingScreen", "Particles"})
        LoadAndBindGroup(group);
    // The extension layer reads every animation template when it is first
    // used: at start-up, so the files are read before the first frame.
    Ext::ResourceManager::Instance();
}

void GameApp::LoadAndBindGroup(const std::string& group) {
    if (!mResourceManager->LoadResources(group))
        ReportResourceFailure(true);
    ResCatalog::Binder binder = ResCatalog::FindBinder(group);
    if (binder != nullptr && !binder(mResourceManager))
        ReportResourceFailure(true);
}

void GameApp::OnRandomSeedChosen(int seed) {
    RandomTable::Fill(seed);
}

bool GameApp::HandleDebugKey(int key) {
    (void)key;
    return false;
}

}  // namespace Lumo
