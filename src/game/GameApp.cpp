#include "game/GameApp.h"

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
    FetchSettingFlag("WidescreenAware", mWidescreenAware);
    LumoAppBase::StartUp();
    LoadResourcesFile();
}

void GameApp::OnRandomSeedChosen(int seed) {
    RandomTable::Fill(seed);
}

bool GameApp::HandleDebugKey(int key) {
    (void)key;
    return false;
}

}  // namespace Lumo
