#include "game/app/GameApp.h"

#include <filesystem>

#include "assets/MusicInterface.h"
#include "assets/ResourceManager.h"
#include "core/MersenneTwister.h"
#include "core/PathUtils.h"
#include "core/TextUtils.h"
#include "ext/ResourceManager.h"
#include "game/app/FadeScreen.h"
#include "game/app/FenwoldGUIResourceSet.h"
#include "game/app/GameWindowManager.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/Options.h"
#include "game/play/GameScreen.h"
#include "game/play/GameScreenPests.h"
#include "game/play/ScreenHud.h"
#include "game/profile/PlayerProfile.h"
#include "game/startup/LoadingScreen.h"
#include "game/startup/LogoScreen.h"
#include "game/toolkit/WindowManager.h"
#include "render/Rect.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/GUIResourceSet.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

// The music tracks by id: 0..3 in-game, 4 main menu, 5 map screen, 6 level
// won, 7 level lost, 8 game won.
const char* const kMusicFiles[] = {
    "data/music/music_1.ogg",   "data/music/music_2.ogg",         "data/music/music_3.ogg",
    "data/music/music_4.ogg",   "data/music/main_menu_music.ogg", "data/music/map_screen_music.ogg",
    "data/music/level_won.ogg", "data/music/level_lost.ogg",      "data/music/game_won.ogg",
};
constexpr double kTrackChangeFadeSpeed = 0.01;
constexpr double kStopFadeSpeed = 0.004;

// A player profile exists in the folder (the data folder, or "profiles/"
// when there is none).
bool AnyProfileExists() {
    std::string folder = UserDataFolder();
    if (folder.empty()) {
        folder = "profiles/";
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".pfl") {
            return true;
        }
    }
    return false;
}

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
    // The game reads fresh cached sounds but never writes any.
    mWriteSoundCache = false;
    SetMusicVolume(0.5);
    // Handed over as a float, so the stored volume is 0.20000000298023224.
    SetSfxVolume(0.2f);
}

GameApp::~GameApp() {
    // A loading thread still at work must not meet freed screens.
    WaitForLoadingThread();
    DestroyScreens();
    // The screens leave the tree with their subtrees whole: a window's controls
    // belong to the window, and deleting it later frees them.
    if (mWidgetManager != nullptr) {
        mWidgetManager->RemoveAllChildren(false, false);
    }
    for (Widget* screen :
         {static_cast<Widget*>(mGameScreen.get()), static_cast<Widget*>(mMainMenuScreen.get()),
          static_cast<Widget*>(mMapScreen.get())}) {
        if (screen != nullptr) {
            screen->RemoveAllChildren(false, false);
        }
    }
    // The text table goes first, then the configuration manager.
    mTextMgr.reset();
    mConfigMgr.reset();
    mParticleSystemMgr.reset();
    mFadeScreen.reset();
    mMainMenuScreen.reset();
    mGameScreen.reset();
    mLoadingScreen.reset();
    mMapScreen.reset();
    mLogoScreen.reset();
    mOptions.reset();
    mWindowManager.reset();
    if (mResourceManager != nullptr) {
        for (const char* group : {"Init", "LoadingScreen", "Particles"}) {
            ResCatalog::DeleteGroupResources(mResourceManager, group);
        }
    }
    mBatchGroups.clear();
    mBatchBinders.clear();
    // The screens are gone: no command may act on them while it is deleted.
    mCommandQueue.DiscardAll();
    // The game's control skin points at fonts of this application's
    // resources, freed next: whatever draws controls later gets the plain
    // skin.
    GUI::GUIResourceManager::GetInstance().RemoveResourceSet(mGuiResourceSet);
    mGuiResourceSet = nullptr;
}

bool GameApp::UpdateIfAllowed() {
    // A failed background group stops the game; the quit request it raised
    // ends the run from the loop.
    if (mLoadingFailed || !mActive) {
        return true;
    }
    return LumoAppBase::UpdateIfAllowed();
}

void GameApp::PerformFractionalUpdate(float amount) {
    if (!mActive) {
        return;
    }
    mCommandQueue.Update(amount * 0.01f);
    RevealScreenOnceShown();
    LumoAppBase::PerformFractionalUpdate(amount);
}

void GameApp::RevealScreenOnceShown() {
    // A screen fading in takes the pointer's moves from its start, but
    // presses and keys only once the player can make it out: at half
    // brightness.
    if (mFadeScreen == nullptr || mFadeScreen->GetFade() <= kScreenShownFade) {
        RevealHeldScreen();
    }
}

void GameApp::StartUp() {
    // The setting below is read before the framework's start-up: a second
    // copy must have left by then.
    LeaveIfAnotherCopyRuns();
    FetchSettingFlag("WidescreenAware", mWidescreenAware);
    LumoAppBase::StartUp();
    if (mShutdown) {
        return;
    }
    // The first start of all (no player yet) goes full screen at the
    // standard volumes.
    if (!AnyProfileExists()) {
        ChangeScreenMode(false, true, true);
        SetMusicVolume(0.5);
        SetSfxVolume(0.2);
    }
    StartUpGame();
}

void GameApp::StartUpGame() {
    LoadResourcesFile();
    LoadAndBindGroup("Init");
    AssignCursors();
    LoadAndBindGroup("LoadingScreen");
    LoadAndBindGroup("Particles");
    mWindowManager = std::make_unique<GameWindowManager>();
    mConfigMgr = std::make_unique<ConfigMgr>();
    mTextMgr = std::make_unique<TextMgr>();
    mParticleSystemMgr = std::make_unique<TParticleSystemMgr>(mResourceManager);
    mWindowManager->SetShell(this);
    mParticleSystemMgr->LoadTemplates();
    // The extension layer reads every animation template when it is first
    // used: at start-up, so the files are read before the first frame.
    Ext::ResourceManager::Instance();
    CreateScreens();
    mLogoScreen->LoadImages();
    StartScreen(kLogoScreen);
    mOptions = std::make_unique<Options>(*this);
    LoadMusicTracks();
    PlayMusic(kMainMenuTrack);
    // The manager owns the set from here on; the application takes it out
    // again when it goes, with the fonts the set borrows.
    mGuiResourceSet = new FenwoldGUIResourceSet();
    GUI::GUIResourceManager::GetInstance().SetResourceSet(mGuiResourceSet);
}

void GameApp::AssignCursors() {
    AssignCursorImage(ResCatalog::CUSTOM_POINTER, 0);
    AssignCursorImage(ResCatalog::CUSTOM_HAND, 1);
    AssignCursorImage(ResCatalog::CUSTOM_DRAGGING, 2);
    AssignCursorImage(ResCatalog::CUSTOM_TEXT, 3);
    SetCustomCursorsEnabled(true);
}

void GameApp::CreateScreens() {
    mFadeScreen = std::make_unique<FadeScreen>();
    mFadeScreen->Resize(0, 0, mWidth, mHeight);
    mFadeScreen->SetFade(1.0f);
    mLoadingScreen = std::make_unique<LoadingScreen>(this);
    mLoadingScreen->Resize(0, 0, mWidth, mHeight);
    mLoadingScreen->SetNextScreen(-1);
    mMainMenuScreen = std::make_unique<MainMenuScreen>(this);
    mGameScreen = std::make_unique<GameScreen>(this);
    InstallHudAndCombos(*mGameScreen);
    mGameScreen->SetPestsMaker(
        [screen = mGameScreen.get()] { return MakePlayScreenPests(*screen); });
    mMapScreen = std::make_unique<MapScreen>(this);
    mLogoScreen = std::make_unique<LogoScreen>(this);
    for (Widget* screen :
         {static_cast<Widget*>(mMainMenuScreen.get()), static_cast<Widget*>(mGameScreen.get()),
          static_cast<Widget*>(mMapScreen.get()), static_cast<Widget*>(mLogoScreen.get())}) {
        screen->Resize(0, 0, mWidth, mHeight);
    }
}

void GameApp::DestroyScreens() {
    if (mWidgetManager != nullptr) {
        for (Widget* screen : {static_cast<Widget*>(mLoadingScreen.get()),
                               static_cast<Widget*>(mMainMenuScreen.get()),
                               static_cast<Widget*>(mGameScreen.get())}) {
            RemoveScreen(screen);
        }
    }
    if (mMainMenuScreen != nullptr) {
        mMainMenuScreen->FreeResources();
    }
    if (mGameScreen != nullptr) {
        mGameScreen->FreeResources();
    }
    if (mMapScreen != nullptr) {
        mMapScreen->UnloadResources();
    }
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
    if (id == kRandomInGameTrack) {
        id = drawn % 4;
    }
    // An application that was never started up has no music to play.
    if (mMusicInterface == nullptr) {
        return;
    }
    if (mCurrentMusicTrack != -1) {
        mMusicInterface->FadeOut(mCurrentMusicTrack, true, kTrackChangeFadeSpeed);
    }
    mCurrentMusicTrack = id;
    mMusicInterface->FadeIn(id, 0, kTrackChangeFadeSpeed, false);
}

void GameApp::StopMusic() {
    if (mCurrentMusicTrack != -1 && mMusicInterface != nullptr) {
        mMusicInterface->FadeOut(mCurrentMusicTrack, true, kStopFadeSpeed);
    }
    mCurrentMusicTrack = -1;
}

void GameApp::LoadAndBindGroup(const std::string& group) {
    if (!mResourceManager->LoadResources(group)) {
        mQuitRequested = true;
        ReportResourceFailure(true);
    }
    ResCatalog::Binder binder = ResCatalog::FindBinder(group);
    if (binder != nullptr && !binder(mResourceManager)) {
        mQuitRequested = true;
        ReportResourceFailure(true);
    }
}

void GameApp::OnRandomSeedChosen(int seed) {
    RandomTable::Fill(seed);
}

bool GameApp::HandleDebugKey(int key) {
    (void)key;
    return false;
}

void GameApp::DialogButtonReleased(int dialogId, int buttonId) {
    (void)buttonId;
    CloseDialogById(dialogId);
}

bool GameApp::OnCloseRequested() {
    if (mLoadingScreen == nullptr) {
        return false;
    }
    if (mWidgetManager != nullptr && mWidgetManager->HasChild(mLoadingScreen.get())) {
        return true;
    }
    const int shown = mLoadingScreen->GetNextScreen();
    if (shown != kMainMenuScreen && shown != kMapScreen && shown != kPlayScreen) {
        return true;
    }
    // Clicks and keys queued behind the close must not answer the question.
    ClearQueuedInput();
    WindowManager* windows = WindowManager::GetInstance();
    if (windows == nullptr) {
        return true;
    }
    if (windows->GetCurrentScreen() != nullptr && windows->GetCurrentScreen() == GetPlayScreen()) {
        windows->ShowWindow("GameQuitMessage", false);
    } else {
        windows->ShowWindow("QuitMessage", true);
    }
    return true;
}

void GameApp::OnMainMenuButton(int id) {
    switch (id) {
        case 0:
            EndScreen(kMainMenuScreen);
            break;
        case 2:
            ShowOptions(Rect(280, 280, 520, 320), 0);
            break;
        case 5:
            if (WindowManager* windows = WindowManager::GetInstance()) {
                windows->ShowWindow("QuitMessage", false);
            }
            break;
        default:
            break;
    }
}

std::wstring GameApp::GetText(const std::string& key) {
    const char* text = mTextMgr != nullptr ? mTextMgr->GetTextOfKey(key) : nullptr;
    return text != nullptr ? WidenText(text) : std::wstring();
}

void GameApp::ShowOptions(const Rect& rect, int mode) {
    mOptions->SetMode(mode);
    mOptions->ShowIn(*mWidgetManager, rect);
}

void GameApp::CloseOptions() {
    if (mWidgetManager->HasChild(mOptions.get())) {
        mWidgetManager->RemoveChild(mOptions.get());
    }
    StoreSettingFlag("WidescreenAware", mWidescreenAware);
    mOptionsClosed.Raise(this, Ext::EventParams{});
}

void GameApp::RequestClose() {
    OnCloseRequested();
}

Widget* GameApp::GetPlayScreen() {
    return mGameScreen.get();
}

bool GameApp::GetShowHints() {
    return PlayerProfile::GetInstance().mShowHints;
}

void GameApp::SetShowHints(bool show) {
    PlayerProfile::GetInstance().mShowHints = show;
}

void GameApp::SaveProfile() {
    PlayerProfile::GetInstance().Save();
}

bool GameApp::GetCurrentLevelTarget(int& globalId, int& targetScore) {
    TLevelMgr* levels = TLevelMgr::GetInstance();
    if (levels == nullptr) {
        return false;
    }
    const LevelDesc& level = levels->GetWorld().level;
    if (level.IsEmpty()) {
        return false;
    }
    globalId = level.global_id;
    targetScore = level.GetTask(PlayerProfile::GetInstance().mTaskIndex).score;
    return true;
}

}  // namespace Lumo
