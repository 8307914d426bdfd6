// The screen flow, the batches of background groups and the loading thread's
// body.
#include <thread>
#include <utility>

#include "assets/ResourceManager.h"
#include "game/app/FadeScreen.h"
#include "game/app/GameApp.h"
#include "game/app/ScreenCommands.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/startup/LoadingScreen.h"
#include "game/startup/LogoScreen.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

bool GameApp::HasScreenCommand(const char* name, int screen) const {
    return mCommandQueue.FindIf([name, screen](const AbstractCommand& command) {
        const std::string commandName = command.GetName();
        if (commandName != name) {
            return false;
        }
        if (commandName == ScreenStartCmd::kName) {
            return static_cast<const ScreenStartCmd&>(command).GetScreen() == screen;
        }
        return static_cast<const ScreenEndCmd&>(command).GetScreen() == screen;
    }) != nullptr;
}

void GameApp::StartScreen(int screen) {
    if (!HasScreenCommand(ScreenStartCmd::kName, screen)) {
        mCommandQueue.Add(new ScreenStartCmd(this, screen));
    }
}

void GameApp::EndScreen(int screen) {
    if (!HasScreenCommand(ScreenEndCmd::kName, screen)) {
        mCommandQueue.Add(new ScreenEndCmd(this, screen));
    }
}

void GameApp::ShowFadeOverlay() {
    if (mFadeScreen != nullptr && !mWidgetManager->HasChild(mFadeScreen.get())) {
        mWidgetManager->AddChild(mFadeScreen.get());
    }
}

void GameApp::HideFadeOverlay() {
    RemoveScreen(mFadeScreen.get());
}

void GameApp::AddScreen(Widget* screen) {
    if (!mWidgetManager->HasChild(screen)) {
        mWidgetManager->AddChild(screen);
    }
}

void GameApp::RemoveScreen(Widget* screen) {
    if (screen != nullptr && mWidgetManager->HasChild(screen)) {
        mWidgetManager->RemoveChild(screen);
    }
}

void GameApp::OnScreenStart(int screen) {
    // Clicks and keys meant for the screen before, still queued or given
    // while this one is not yet on the display, must not act on it: they are
    // held until its fade-in has shown it (RevealScreenOnceShown). The logo
    // is revealed at once below.
    HoldInputUntilRevealed();
    switch (screen) {
        case kLoadingScreen:
            AddScreen(mLoadingScreen.get());
            break;
        case kMainMenuScreen:
            AddScreen(mMainMenuScreen.get());
            break;
        case kMapScreen:
            AddScreen(mMapScreen.get());
            break;
        case kPlayScreen:
            mGameScreen->StartLevel(mMapScreen->ChosenLevel());
            AddScreen(mGameScreen.get());
            break;
        case kLogoScreen:
            AddScreen(mLogoScreen.get());
            // Keys reach the logo so that they can skip it.
            mWidgetManager->SetFocus(mLogoScreen.get());
            // No screen came before the logo, so no click or key can be meant
            // for another one: it takes them from its first frame, fade-in or
            // not. Only what was given before that frame (a press begun before
            // the logo was up) stays held.
            RevealHeldScreen();
            break;
        default:
            break;
    }
}

void GameApp::OnScreenEnd(int screen) {
    switch (screen) {
        case kLoadingScreen:
            mLoadingScreen->ClearFruits();
            RemoveScreen(mLoadingScreen.get());
            if (mLoadingScreen->GetNextScreen() != kLoadingScreen) {
                StartScreen(mLoadingScreen->GetNextScreen());
            }
            break;
        case kMainMenuScreen:
            RemoveScreen(mMainMenuScreen.get());
            mMainMenuScreen->FreeResources();
            mLoadingScreen->SetNextScreen(kMapScreen);
            StartScreen(kLoadingScreen);
            mMapScreen->SetWonAtChoice(PlayerProfile::GetInstance().CountWonLevels());
            mMapScreen->LoadResources();
            break;
        case kMapScreen:
            RemoveScreen(mMapScreen.get());
            mMapScreen->UnloadResources();
            if (mMapScreen->ChosenLevel() != -1) {
                mLoadingScreen->SetNextScreen(kPlayScreen);
                mGameScreen->LoadResources();
                StartScreen(kLoadingScreen);
            } else {
                mLoadingScreen->SetNextScreen(kMainMenuScreen);
                StartScreen(kLoadingScreen);
                mMainMenuScreen->LoadResources();
            }
            break;
        case kPlayScreen:
            // Left mid-level or after the statistics: the result joins the
            // profile, which keeps the best and pays an improvement only, so
            // a result stored at the level's end is not paid twice.
            RemoveScreen(mGameScreen.get());
            PlayerProfile::GetInstance().StoreLevelResult(mGameScreen->GetStats());
            mGameScreen->FreeResources();
            mLoadingScreen->SetNextScreen(kMapScreen);
            StartScreen(kLoadingScreen);
            mMapScreen->LoadResources();
            break;
        case kLogoScreen:
            mLogoScreen->FreeImages();
            RemoveScreen(mLogoScreen.get());
            mLoadingScreen->SetNextScreen(kMainMenuScreen);
            mMainMenuScreen->LoadResources();
            StartScreen(kLoadingScreen);
            break;
        default:
            break;
    }
}

void GameApp::LoadGroupsInBackground(const std::vector<std::string>& groups) {
    // The thread of the batch before has finished: it is handed over before
    // any screen can end.
    WaitForLoadingThread();
    mBatchGroups = groups;
    mBatchBinders.clear();
    int total = 0;
    for (const std::string& group : groups) {
        mBatchBinders.push_back(ResCatalog::FindBinder(group));
        total += mResourceManager->GetNumResources(group);
    }
    mLoadingDone = 0;
    mLoadingTotal = total;
    mLoadingStarted = false;
    mLoadingCompleted = false;
    mLoaded = false;
    mDemoLoadingFinished = false;
    LaunchLoadingThread();
}

void GameApp::LoadMainMenuGroup() {
    LoadGroupsInBackground({MainMenuScreen::kGroup});
}

void GameApp::DeleteGroups(const std::string& group) {
    ResCatalog::DeleteGroupResources(mResourceManager, group);
}

void GameApp::LoadResourcesInBackground() {
    for (size_t i = 0; i < mBatchGroups.size(); ++i) {
        if (!LoadGroupInBackground(mBatchGroups[i], mBatchBinders[i])) {
            return;
        }
    }
}

bool GameApp::LoadGroupInBackground(const std::string& group, ResCatalog::Binder binder) {
    mResourceManager->StartLoadResources(group);
    while (mResourceManager->LoadNextResource()) {
        ++mLoadingDone;
        if (mShutdown) {
            return false;
        }
        mLoadingScreen->RequestRedraw();
    }
    bool failed = mResourceManager->HadError();
    if (!failed && binder != nullptr) {
        failed = !binder(mResourceManager);
    }
    if (!failed) {
        return true;
    }
    // No box from this thread: the main thread reports the failure when the
    // quit request reaches it.
    {
        std::lock_guard<std::mutex> lock(mLoadingFailureLock);
        mLoadingFailure = mResourceManager->GetErrorText();
    }
    mLoadingFailed = true;
    mQuitRequested = true;
    return false;
}

std::string GameApp::GetLoadingFailure() {
    std::lock_guard<std::mutex> lock(mLoadingFailureLock);
    return mLoadingFailure;
}

void GameApp::ReportLoadingFailure() {
    if (!mLoadingFailed || mLoadingFailureReported) {
        return;
    }
    mLoadingFailureReported = true;
    ShowFatalError(GetLoadingFailure());
    SetExitCode(kFatalErrorExitCode);
}

void GameApp::Quit() {
    if (!mMainThreadKnown || std::this_thread::get_id() == mMainThreadId) {
        ReportLoadingFailure();
    }
    LumoAppBase::Quit();
}

void GameApp::OnLoadingFinished() {
    if (!mQuitRequested && mLoadingScreen != nullptr) {
        mLoadingScreen->OnGroupsLoaded();
    }
}

}  // namespace Lumo
