#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalog/ResCatalog.h"
#include "game/shell/GameAppBase.h"
#include "world/toolkit/CmdQueue.h"

namespace Lumo {

class FadeScreen;
class GameScreen;
class LoadingScreen;
class LogoScreen;
class MainMenuScreen;
class MapScreen;
class Options;
class TParticleSystemMgr;
class WindowManager;
class ConfigMgr;
class TextMgr;
namespace GUI {
class GUIResourceSet;
}

// The game's application object: the framework's application with the
// game's identity, screen, pacing and volumes, its own start-up, the screens
// and the application queue through which every change of screen runs. The
// game's windows reach it through the shell, its screens through the
// application base it implements.
class GameApp : public GameAppBase {
public:
    GameApp();
    ~GameApp() override;

    // Without the keyboard focus the game stands still: the update counts
    // as done and nothing catches up later.
    bool UpdateIfAllowed() override;
    // Ticks the application queue, then the widgets' smooth update; nothing
    // without the focus.
    void PerformFractionalUpdate(float amount) override;
    // Hands the loaded groups to the loading screen.
    void OnLoadingFinished() override;
    // The loading thread: loads and binds the current batch of groups.
    void LoadResourcesInBackground() override;
    void StartUp() override;
    // No developer key acts in the game.
    bool HandleDebugKey(int key) override;
    // Ignored while the logo or the loading screen shows; otherwise asks
    // "GameQuitMessage" on the play screen and "QuitMessage" elsewhere.
    bool OnCloseRequested() override;
    // A failed background group is reported with the fatal box first, and
    // the run ends with the fatal error's exit code.
    void Quit() override;
    // The world's random tables come from the run's seed.
    void OnRandomSeedChosen(int seed) override;
    // Any button closes its dialog; no answer reaches a button listener.
    void DialogButtonReleased(int dialogId, int buttonId) override;

    // Fades the current track out and the track id in, looping; -1 picks one
    // of the four in-game tracks at random. Playing the current track again
    // restarts it.
    void PlayMusic(int id) override;
    void StopMusic() override;
    int GetCurrentMusicTrack() const override { return mCurrentMusicTrack; }

    // The screen flow: a start or an end command for a screen number, queued
    // once (a request while one of the same kind and number is queued or
    // running is dropped).
    void StartScreen(int screen);
    void EndScreen(int screen) override;
    // Called by the commands: the screen goes up when its start begins, and
    // comes down (and the flow routes on) when its end has faded out.
    void OnScreenStart(int screen);
    void OnScreenEnd(int screen);
    // How far a screen fading in from black has come (the overlay's fade
    // value) when presses and keys may reach it; the logo, the first screen,
    // takes them from its first frame.
    static constexpr float kScreenShownFade = 0.5f;
    // The overlay joins the widget tree while a screen command runs.
    void ShowFadeOverlay();
    void HideFadeOverlay();

    // What the screens need of the application besides the framework and the
    // shell.
    void LoadGroupsInBackground(const std::vector<std::string>& groups) override;
    void LoadMainMenuGroup() override;
    void DeleteGroups(const std::string& group) override;
    void OnMainMenuButton(int id) override;

    // What the game's windows need of the application.
    LumoAppBase& GetApp() override { return *this; }
    std::wstring GetText(const std::string& key) override;
    void ShowOptions(const Rect& rect, int mode) override;
    void CloseOptions() override;
    OptionsClosedEvent& GetOptionsClosedEvent() override { return mOptionsClosed; }
    void RequestClose() override;
    Widget* GetPlayScreen() override;
    bool GetShowHints() override;
    void SetShowHints(bool show) override;
    void SaveProfile() override;
    bool GetCurrentLevelTarget(int& globalId, int& targetScore) override;

    AbstractCmdQueue& GetCommandQueue() { return mCommandQueue; }
    FadeScreen* GetFadeScreen() const { return mFadeScreen.get(); }
    LoadingScreen* GetLoadingScreen() const { return mLoadingScreen.get(); }
    MainMenuScreen* GetMainMenuScreen() const { return mMainMenuScreen.get(); }
    GameScreen* GetGameScreen() const { return mGameScreen.get(); }
    MapScreen* GetMapScreen() const { return mMapScreen.get(); }
    LogoScreen* GetLogoScreen() const { return mLogoScreen.get(); }
    TParticleSystemMgr* GetParticleSystemMgr() const { return mParticleSystemMgr.get(); }
    TextMgr* GetTextMgr() const override { return mTextMgr.get(); }
    Options* GetOptions() const { return mOptions.get(); }
    WindowManager* GetWindowManager() const override { return mWindowManager.get(); }
    // The error of a background group that failed; empty while none did.
    std::string GetLoadingFailure();
    // The groups of the batch the loading thread works on now (or last).
    const std::vector<std::string>& GetBatchGroups() const { return mBatchGroups; }

protected:
    // The start-up after the framework's own: groups, cursors, managers,
    // overlay, screens, logo, music. Tests run it on a framework they set up.
    void StartUpGame();
    // Builds the overlay and the five screens, each covering the window.
    void CreateScreens();
    // Takes the screens out of the tree and frees their groups.
    void DestroyScreens();

private:
    // Lets presses and keys reach the screen fading in once the fade has
    // shown it (see kScreenShownFade).
    void RevealScreenOnceShown();
    // Loads a group at once and runs its catalog binder; a failure is fatal.
    void LoadAndBindGroup(const std::string& group);
    void AssignCursors();
    // The nine music tracks, each capped at a song volume of 0.4.
    void LoadMusicTracks();
    // Loads one group of the batch on the loading thread; false on a failure.
    bool LoadGroupInBackground(const std::string& group, ResCatalog::Binder binder);
    // Shows the fatal box for a failed background group once, on the main
    // thread, and sets the fatal error's exit code; nothing when no group
    // failed.
    void ReportLoadingFailure();
    bool HasScreenCommand(const char* name, int screen) const;
    void AddScreen(Widget* screen);
    void RemoveScreen(Widget* screen);

    int mCurrentMusicTrack = -1;
    // The control skin this application installed (owned by the manager).
    GUI::GUIResourceSet* mGuiResourceSet = nullptr;

    std::unique_ptr<WindowManager> mWindowManager;
    std::unique_ptr<ConfigMgr> mConfigMgr;
    std::unique_ptr<TextMgr> mTextMgr;
    std::unique_ptr<TParticleSystemMgr> mParticleSystemMgr;
    std::unique_ptr<FadeScreen> mFadeScreen;
    std::unique_ptr<LoadingScreen> mLoadingScreen;
    std::unique_ptr<MainMenuScreen> mMainMenuScreen;
    std::unique_ptr<GameScreen> mGameScreen;
    std::unique_ptr<MapScreen> mMapScreen;
    std::unique_ptr<LogoScreen> mLogoScreen;
    std::unique_ptr<Options> mOptions;
    OptionsClosedEvent mOptionsClosed;
    AbstractCmdQueue mCommandQueue;

    // The batch the loading thread works on: written before it starts.
    std::vector<std::string> mBatchGroups;
    std::vector<ResCatalog::Binder> mBatchBinders;
    // Written by the loading thread when a group fails, read by the main
    // thread once the quit request it raises arrives there.
    std::mutex mLoadingFailureLock;
    std::string mLoadingFailure;
    std::atomic<bool> mLoadingFailed{false};
    bool mLoadingFailureReported = false;
};

}  // namespace Lumo
