#include "game/GameApp.h"

#include "assets/MusicInterface.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "core/MersenneTwister.h"
#include "ext/ResourceManager.h"
#include "world/RandomTable.h"

namespace Lumo {

namespace {

// The music tracks by id: 0..3 in-game, 4 main menu, 5 map screen, 6 level
// won, 7 level lost, 8 game won.
const char* const kMusicFiles[] = {
    "data/music/music_1.ogg",   "data/music/music_2.ogg",         "data/music/music_3.ogg",
    "data/music/music_4.ogg",   "data/music/main_menu_music.ogg", "data/music/map_screen_music.ogg",
    "data/music/level_won.ogg", "data/music/level_lost.ogg",      "data/music/game_won.ogg",
};
constexpr int kMainMenuTrack = 4;
constexpr double kTrackChangeFadeSpeed = 0.01;
constexpr double kStopFadeSpeed = 0.004;

}  // namespace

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
    LoadMusicTracks();
    PlayMusic(kMainMenuTrack);
}

void GameApp::LoadMusicTracks() {
    // A track that fails to load simply never plays.
    for (int id : {0, 1, 2, 3, 8, 6, 7, 4, 5}) {
        mMusicInterface->LoadMusic(id, kMusicFiles[id]);
        mMusicInterface->SetSongMaxVolume(id, 0.4);
    }
}

void GameApp::PlayMusic(int id) {
    // Drawn on every call, so the generator's sequence does not depend on
    // which tracks were asked for.
    const int drawn = NextRandom();
    if (id == -1) {
        id = drawn % 4;
    }
    if (mCurrentMusicTrack != -1) {
        mMusicInterface->FadeOut(mCurrentMusicTrack, true, kTrackChangeFadeSpeed);
    }
    mCurrentMusicTrack = id;
    mMusicInterface->FadeIn(id, 0, kTrackChangeFadeSpeed, false);
}

void GameApp::StopMusic() {
    if (mCurrentMusicTrack != -1) {
        mMusicInterface->FadeOut(mCurrentMusicTrack, true, kStopFadeSpeed);
    }
    mCurrentMusicTrack = -1;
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
