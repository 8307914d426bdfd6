#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "app/DemoStream.h"
#include "app/IdlePause.h"
#include "app/InputHold.h"
#include "app/InputQueue.h"
#include "app/ScreenSaverInputFilter.h"
#include "assets/ResourceHost.h"
#include "core/AtomicPoint.h"
#include "core/CritSect.h"
#include "ext/ExtHost.h"
#include "render/RenderHost.h"
#include "render/SharedImageEntry.h"
#include "widgets/ButtonListener.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetHost.h"

namespace Lumo {

class AppClock;
class DDImage;
class DDInterface;
class DesktopCursors;
class Font;
class Image;
class ImageHandle;
class InputTarget;
class JumpToTimeDialog;
class MarkerListDialog;
class MemoryImage;
class MusicInterface;
struct Rect;
class ResourceManager;
class SoundManager;
class Dialog;
class Widget;
class WidgetManager;
class WindowSystem;
namespace Platform {
class Cursor;
class VideoSession;
class Window;
class SingleInstance;
class SettingsStore;
struct SettingValue;
enum class SettingType : uint32_t;
}  // namespace Platform

// Key of the shared-image table: the files the picture is read from
// (ImageLib::PictureFileKey; a picture the program fills, "!name", by its
// upper-cased name) and the upper-cased variant.
using SharedImageKey = std::pair<std::string, std::string>;
using SharedImageMap = std::map<SharedImageKey, SharedImageEntry>;
using MemoryImageSet = std::set<MemoryImage*>;

// The one object that owns the process: its windows, display, managers,
// settings, frame loop and threads. The game derives its own application from
// it and reaches the framework through the virtual operations below, declared
// in the order of the framework's operation table.
// The application is the host of the layers below it: rendering and widgets
// reach it through RenderHost, ResourceHost and WidgetHost only.
class LumoAppBase : public ButtonListener,
                    public DialogListener,
                    public RenderHost,
                    public Ext::ExtHost,
                    public ResourceHost,
                    public WidgetHost {
public:
    LumoAppBase();
    LumoAppBase(const LumoAppBase&) = delete;
    LumoAppBase& operator=(const LumoAppBase&) = delete;

    // ---- Virtual operations, in table order (after ButtonListener's) ----
    // One step of the fixed-step scheduler; false when it would have to sleep
    // and may not.
    virtual bool RunTimingStep(bool allowSleep);
    virtual void PerformUpdate();
    // The update gate: one update or none.
    virtual bool UpdateIfAllowed();
    // The smooth update between whole updates, in update periods.
    virtual void PerformFractionalUpdate(float amount);
    // (Re)creates the main window and sets up the display; the window layer
    // supplies it. Without one the application runs headless, windowless.
    virtual void CreateMainWindow();
    // Shows the current cursor; nothing to show without a display device.
    virtual void ApplyCursor();
    virtual void RestoreAllImages();
    virtual void DropAllImageNativeData();
    virtual void DropAllImageCaches();
    // A background load has been handed over to the main thread.
    virtual void OnLoadingFinished() {}
    virtual ~LumoAppBase();
    // The music player: silent with no sound, else the streaming player.
    virtual MusicInterface* CreateMusicPlayer(Platform::Window* window);
    virtual void OnInitDone() {}
    virtual void OnShutdown() {}
    virtual void OnRunEnded() {}
    // The loading thread's body; the game loads its resource groups here.
    virtual void LoadResourcesInBackground() {}
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual void OnBeforeDisplaySetup() {}
    // The run's random seed is chosen (the demo's seed in playback) and the
    // framework's generators are seeded with it; the game fills its own
    // random tables from it here, so a replay draws what the recording drew.
    virtual void OnRandomSeedChosen(int seed) { (void)seed; }
    // The seed of a run that plays no demo: a fresh one each run, so every
    // run draws differently. Tests on a fake clock pin it.
    virtual uint32_t ChooseRunSeed();
    // Around a system box over the display: show it, then restore the state.
    virtual void PrepareSystemDialog();
    virtual void FinishSystemDialog();
    // The replay's "Jump To Time" dialog shows and waits for the player.
    virtual void OnJumpToTimeDialogShown(JumpToTimeDialog& dialog) { (void)dialog; }
    // The replay's "Marker List" dialog shows and waits for the player.
    virtual void OnMarkerListDialogShown(MarkerListDialog& dialog) { (void)dialog; }
    virtual int ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption,
                                   unsigned type);
    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    virtual void ShowFatalErrorWide(const std::wstring& text);
    void ShowFatalError(const std::string& text) override;
    // Appends one line to "ScrError.txt" (screen-saver mode reports there).
    virtual void AppendErrorLog(const std::string& text);
    // Deletes the widget once the loop is back at the current nesting depth.
    void DeleteWidgetLater(Widget* widget) override;
    // Web addresses for the desktop's browser; the outcome is guessed from
    // the activation that follows (see ProcessQueuedInput).
    virtual void OnUrlOpenFailed(const std::string& address);
    virtual void OnUrlOpened(const std::string& address);
    virtual bool OpenUrlInShell(const std::string& address, bool quitAfter);
    // Crash-handler hooks.
    virtual void HideForCrashReport();
    virtual std::string GetSessionInfoText();
    virtual void AddCrashReportFields(std::map<std::string, std::string>& fields) { (void)fields; }
    // The orderly shut-down; runs once, on the main thread.
    virtual void Quit();
    // The statistics written at the end of a run of elapsedMs milliseconds:
    // counts, times and the loop's pace per second.
    std::string FormatRunStatistics(uint32_t elapsedMs) const;
    virtual void ReadProgramArguments();
    virtual void SplitArguments(const std::string& text);
    virtual void ApplyArgument(const std::string& name, const std::string& value);
    // The running copy was woken by a second start (wparam 0): to the front.
    virtual void OnInstanceNotify(uint64_t wparam, int64_t lparam);
    // A second instance of the program has started.
    virtual void SignalRunningInstance();
    virtual void Run();
    virtual void StartUp();
    virtual void OnBeforeDisplayInit() {}
    virtual void OnAfterDisplayInit() {}
    // false: the start-up changes the working folder to the program folder.
    virtual bool KeepCurrentDirectory(const std::string& programFolder) {
        (void)programFolder;
        return false;
    }
    virtual void PlaySoundIdVolume(int soundId, double volume);
    virtual void PlaySoundIdPan(int soundId, int pan);
    void PlaySoundId(int soundId) override;
    virtual double GetMixerVolume();
    virtual double GetMusicVolume() { return mMusicVolume; }
    virtual double GetSfxVolume() { return mSfxVolume; }
    virtual bool IsMuted() { return mMuteCount > 0; }
    virtual void SetMixerVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual double GetLoadingProgress();
    // Screen modes: ChangeWindowedMode keeps 3D, RecreateScreenMode re-creates
    // the window with the current settings.
    virtual void ChangeScreenMode(bool windowed, bool use3D, bool force);
    virtual void ChangeWindowedMode(bool windowed);
    virtual void RecreateScreenMode();
    // The display draws into a video-memory surface instead of system memory.
    virtual void SetDrawToVideoSurface(bool videoDraw);
    virtual void OnModalDialogOpened() {}
    virtual void OnModalDialogClosed() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    // System characters answered without the system's beep (Alt+Enter, Alt+R).
    virtual bool IsSwallowedSysChar(int character);
    // Developer keys (frame stepping, frame rate, reports, 3D switch,
    // screenshots, image dump, tunables); true consumes the key.
    virtual bool HandleDebugKey(int key);
    virtual bool PreviewKeyDown(int key, bool control, bool alt) {
        (void)key;
        (void)control;
        (void)alt;
        return false;
    }
    // The window's close box was used. True: the application has taken care
    // of it (asked the player, or ignored it while loading); false: the close
    // is queued and the application quits when it is dispatched.
    virtual bool OnCloseRequested() { return false; }
    void On3DTestFinished() override {}
    // A file the crash report attaches besides a recorded demo: none.
    virtual std::string GetCrashAttachmentFile() { return std::string(); }
    // Nothing calls it.
    virtual bool SpareHook() { return false; }
    // Draws what changed and presents; true when a frame was presented.
    virtual bool DrawFrame();
    // Presents the rectangle (null: all) through the display device.
    virtual void PresentScreen(const Rect* rect);
    virtual void OnBeforeSettingsLoad() {}
    virtual void RunLoop();
    bool ProcessStep(bool* updated) override;
    virtual bool RunUntilUpdate();
    virtual bool IsRestoreAllowed() { return !mIsDisabled; }
    // Framework dialogs kept by id (LumoAppBaseDialogs.cpp). Registering adds
    // the dialog to the widget manager (centred when it has no size yet, made
    // modal when it asks to be); closing takes it out and deletes it after
    // the current update. Button modes are those of Lumo::Dialog.
    virtual Dialog* CreateDialogObject(int id, bool modal, const std::wstring& header,
                                       const std::wstring& lines, const std::wstring& footer,
                                       int buttonMode);
    virtual Dialog* ReplaceDialog(int id, bool modal, const std::wstring& header,
                                  const std::wstring& lines, const std::wstring& footer,
                                  int buttonMode);
    virtual Dialog* FindDialog(int id);
    virtual void RegisterDialog(Dialog* dialog);
    virtual void RegisterDialogWithId(int id, Dialog* dialog);
    virtual bool CloseDialogObject(Dialog* dialog);
    bool CloseDialogById(int id) override;
    // False for an unknown id.
    virtual bool CloseDialog(int id, bool removeWidget, bool deleteWidget);
    virtual int CountDialogs();

    // DialogListener: buttons 1000 and 1001 of dialog n arrive as the button
    // ids n + 2000 and n + 3000.
    void DialogButtonPressed(int dialogId, int buttonId) override;
    void DialogButtonReleased(int dialogId, int buttonId) override;

    // ---- What the layers below ask of the application ----
    DisplaySettings GetDisplaySettings() const override;
    DDInterface* GetDisplayDevice() const override { return mDDInterface; }
    void SetScreenRect(int x, int y, int width, int height) override;
    bool IsSystemDialogShowing() const override { return mSystemDialogShowing; }
    bool IsMinimized() const override { return mMinimized; }
    const uint8_t* GetAddClampTable() const override { return AddClampTable; }
    bool IsPlayingDemo() const override { return mPlayingDemo; }
    std::string GetSettingsKey() const override { return mRegKey; }
    DialogListener* GetDialogListener() override { return this; }

    // ---- Non-virtual operations ----
    // Saves pending settings, restores what start-up changed on the desktop
    // and ends the process.
    [[noreturn]] void ExitWithCode(int code);
    [[noreturn]] void EndProgram(int exitCode) override { ExitWithCode(exitCode); }
    // The exit code of every fatal error (a broken manifest or demo, a bad
    // switch, a display that cannot be set up).
    static constexpr int kFatalErrorExitCode = 1;
    // The code the program ends with once the run loop has returned: 0
    // unless a fatal error that ends the run through the loop set another.
    int GetExitCode() const { return mExitCode; }
    void SetExitCode(int code) { mExitCode = code; }
    std::wstring GetMessageText(const std::string& id, const std::wstring& defaultText) const;
    void SetMessageText(const std::string& id, const std::wstring& text);
    // The resource manifest "properties\resources.xml"; a failure is fatal.
    void LoadResourcesFile();
    // Shows the resource manager's error; exits when asked to.
    void ReportResourceFailure(bool exit);

    // Frame loop helpers.
    void ResetUpdateTimer();
    void AccumulateUpdateTime();
    void ProcessDeferredDeletions();
    // The display's refresh rate after a display initialisation. A rate that
    // cannot be read (0) or lies outside 60..100 Hz switches the
    // refresh-synchronised stepping off for the rest of the run.
    void SetDisplayRefreshRate(int hertz) override;
    // The display cannot make a present wait for the monitor's refresh, so
    // refresh-synchronised stepping would race: it stays off for the run.
    void DisableRefreshSync() override;
    // Sleeps until one display frame has passed since the last present
    // began (a window's stand-in for waiting on the refresh).
    void WaitOneDisplayFrame();

    // Loading and cursor threads.
    void LaunchLoadingThread();
    void WaitForLoadingThread();
    void LaunchCursorThread();

    // Settings values under the registry key ("Sub\Name" addresses a sub-key).
    bool StoreSettingString(const std::string& text, const std::string& valueName);
    bool StoreUnrecordedSettingString(const std::string& text,
                                      const std::string& valueName) override;
    bool StoreSettingInt(int value, const std::string& valueName);
    bool StoreSettingFlag(const std::string& valueName, bool flag);
    bool FetchSettingString(const std::string& valueName, std::string& text);
    bool FetchSettingInt(const std::string& valueName, int& value);
    bool FetchSettingFlag(const std::string& valueName, bool& flag);
    void DeleteSettingValue(const std::wstring& valueName);
    // Writes the settings files changed since the last flush, each once. The
    // frame loop flushes after every update, and start-up, the end of a run,
    // every exit and the crash report flush too. Warns once per run on
    // standard error when settings cannot be saved.
    void FlushSettings();
    // Cursors (LumoAppBaseCursor.cpp). Ids: 0 arrow, 1 hand, 2 dragging,
    // 3 text, 4 no, 5 to 9 the sizing arrows, 10 wait, 11 none, 12 an image
    // only. An image given for an id is drawn by the display as a software
    // cursor while image cursors are on (always for id 12, and during demo
    // playback); the desktop's pointer shapes stand in otherwise.
    void SetCustomCursorsEnabled(bool enabled);
    // Makes the id the application's cursor and shows it.
    void SelectCursor(int cursorId) override;
    // The image drawn for the id (not owned; null: none); ids outside 0..12
    // are ignored.
    void AssignCursorImage(Image* image, int cursorId);
    // Where the pointer is for the software cursor: the replayed position
    // while a demo plays, else the real pointer over the main window (false
    // when it is elsewhere). Called by the cursor thread.
    bool ReadCursorPointer(int& x, int& y);
    // Called by the cursor thread for a move that no present has shown yet:
    // the next draw decision presents (as soon as loading's spacing allows)
    // even when nothing else changed.
    void RequestCursorPresent() { mCursorPresentWanted = true; }

    // The numbered demo files "<n>.dmo" of the data folder: the highest number
    // (0 when none); deletes the lowest when at least keepCount exist and
    // deleting is asked for.
    int ScanNumberedDemos(int keepCount, bool deleteOldest);

    // Demo recording and playback (LumoAppBaseDemo.cpp).
    // Reads the demo file into the seed, markers, total and stream; re-seeds.
    bool ReadDemoFile(std::string& error);
    // Writes the demo file when recording; nothing otherwise.
    void WriteDemoFile();
    void WriteDemoTimingPrefix();
    bool ReadDemoRecordHeader();
    // Synchronisation points: recording writes the value as a byte block,
    // playback replaces it with the recorded one (an empty one past the
    // demo's last record).
    void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncString(std::string& text) override;
    void DemoSyncBool(bool& value) override;
    // The tick count that game logic reads: the clock's reading, passed
    // through the demo like a settings answer, so that a replay sees the
    // times the recording saw.
    uint32_t ReadGameTickCount();
    // Acts on every record due at the current update count.
    void ReplayDemoRecords();
    // The pump's share of a replay: the due records up to and including the
    // input of one recorded message, handed back one message per pump as the
    // recording took them from the input queue. Answers whether recorded
    // input of a further message is still due, as the dispatcher answers
    // whether more input waits, so that the step stays in the pump state
    // exactly where the recording's did.
    bool ReplayDemoMessage();
    // The recorded input of one queued message (the input dispatcher).
    void RecordQueuedInput(const Platform::WindowMessage& message, bool toMainWindow);
    // The timer's pointer-inside check changed its mind.
    void RecordPointerCrossing(bool inside);
    // The update gate handed the loading thread's result over.
    void RecordLoadingHandedOver();
    // After every successful display initialisation while recording; at
    // start-up of a playback the first recorded one is read back.
    void RecordDisplayMode();
    void ReadDisplayModeRecord();
    // Settings accesses through the demo: answers whether the demo handled
    // it (playback), the answer being in succeeded / value.
    bool ReplaySettingRead(Platform::SettingValue& value, bool& succeeded);
    void RecordSettingRead(bool succeeded, const Platform::SettingValue& value);
    bool ReplaySettingWrite(bool& succeeded);
    void RecordSettingWrite(bool succeeded);
    // A playback key typed during replay (WM_CHAR); true when it steered.
    bool HandlePlaybackKey(int character);
    void ShowMarkerListDialog();
    void ShowJumpToTimeDialog();
    // The jump to "h:m:s" before the end; the text (at most 500 characters)
    // is kept as DemoJumpTime.
    void ApplyJumpTime(const std::string& text);
    // "DemoJumpTime" straight in the store, never through the demo records.
    bool ReadDemoJumpTime(std::string& text);
    void WriteDemoJumpTime(const std::string& text);
    void ToggleDemoSound();
    // The crash marker, the file written and recording and playback ended;
    // answers the path written ("" when not recording).
    std::string FinishDemoForCrash();
    // A record that claims more bytes than the file holds: the fatal box.
    void FailInvalidDemo();
    // The frame loop's jump through a replay (to the jump target, or to the
    // end when fast-forwarding); true when it has ended the step.
    bool RunDemoJumpStep();

    // Images.
    // Every live memory image registers itself here from its constructor and
    // leaves from its destructor; both take the display lock.
    void RegisterMemoryImage(MemoryImage* image) override;
    void UnregisterMemoryImage(MemoryImage* image) override;
    // The display lock: guards the display device's surfaces, the software
    // cursor, the memory-image set and the shared-image map. Re-entrant. The
    // display device takes this same lock rather than owning another one, so
    // that images made before the device exists are guarded as well.
    CriticalSection& GetDisplayLock() override { return mDisplayLock; }
    // Set by an image handle when the last use of a shared image goes; the next
    // update deletes every unused shared image.
    void RequestSharedImagePurge() override { mPurgeSharedImages = true; }
    // Image services (LumoAppBaseImages.cpp): pictures loaded and copied as
    // surface images, the hue shift, the shared-image table and the 3D state.
    DDImage* LoadImageFile(const std::string& file, bool updateFlags) override;
    SoundManager* GetResourceSoundManager() override { return mSoundManager; }
    RenderHost* GetFontRenderHost() override { return this; }
    DDImage* CopyImageRect(const Rect& rect, Image* source);
    DDImage* DuplicateImage(Image* source);
    bool GetImageFileSize(const std::string& file, int& width, int& height) override;
    void ShiftImageHue(MemoryImage* image, int shift) override;
    void FindOrLoadSharedImage(ImageHandle& handle, const std::string& file,
                               const std::string& variant, bool& created) override;
    void FindOrAdoptSharedImage(ImageHandle& handle, const std::string& file,
                                const std::string& variant,
                                std::unique_ptr<ImageLib::Image> decoded, bool& created) override;
    bool HasSharedImage(const std::string& file, const std::string& variant) override;
    void PurgeUnusedSharedImages();
    void Drop3DTextures(MemoryImage* image);
    bool Is3DEnabled() const override;
    bool Is3DTestPassed() const;
    bool Is3DTestClean() const;

    // Developer reports (LumoAppBaseDevKeys.cpp). The screenshot answers the
    // file written and the image dump its page ("" when nothing was written).
    std::string SaveScreenshot();
    std::string DumpImageList();
    void ShowVideoStats();
    // The diagnostic overlays of the frame loop: refreshed before a frame is
    // drawn, drawn onto the screen before it is presented.
    void RefreshOverlays();
    void DrawOverlays();
    void DeleteOverlayImages();

    // The desktop window (MainWindow.cpp): opens the main window in the
    // wanted mode and initialises the display on it; the body of
    // CreateMainWindow on a desktop.
    void OpenMainWindow();
    int InitDisplay();
    // Destroys the main window with everything its renderer holds.
    void CloseMainWindow();
    // Makes the main window in the wanted mode, shows it and sets the display
    // up on it: what one attempt of OpenMainWindow does. False (with the
    // reason in error) when the window itself could not be made.
    bool MakeMainWindow(std::string& error, int& result);
    // Switches the display's 3D mode; with reinitialise the display is set up
    // again at once (a 3D start that fails falls back to 2D).
    void Switch3D(bool on, bool reinitialise);
    // The widgets draw into the display's (new) screen image, all of it.
    void RenewScreenImage();
    // The "Failed to initialize DirectDraw: " box and exit code 1, with the
    // result's name and the display device's error text (or the one given).
    [[noreturn]] void FailDisplayInit(int result);
    [[noreturn]] void FailDisplayInit(int result, const std::string& errorText);
    // A re-initialisation of the lost display failed with the result: ends
    // the run once the display has stayed lost through several tries.
    void GiveUpOnLostDisplay(int result);
    // Windowed mode does not fit: the client area is as large as the
    // desktop's work area (false when the desktop is unknown).
    bool IsWindowTooLargeForDesktop() const;
    // The window procedure of both windows and the input queue it fills
    // (WindowProc.cpp). ProcessQueuedInput dispatches one queued message and
    // answers whether more wait.
    int64_t WindowProc(const Platform::WindowMessage& message);
    bool ProcessQueuedInput();
    // Applies the hold after a screen change to the message just taken from
    // the queue: false when it must not reach the widgets at all; a press
    // may be turned into a plain move.
    bool HoldBackForNewScreen(Platform::WindowMessage& message);
    void RefreshFocusState();
    void ClearKeyStates();
    // Drops every queued input message (a close during loading, for one).
    void ClearQueuedInput();
    // A new screen was put up that the player cannot see yet: presses, wheel
    // turns, keys and characters never reach it before RevealHeldScreen and
    // the frame after it, nor those given before that frame (see InputHold).
    void HoldInputUntilRevealed();
    // The screen held for shows from the next frame on; nothing when no
    // screen is held for.
    void RevealHeldScreen();
    // Single instance: false when another copy runs and this one must leave
    // (it has been woken); polled wake-ups arrive as OnInstanceNotify.
    bool ClaimSingleInstance();
    // The start-up's first step, once per run: a second copy (outside
    // screen-saver mode) wakes the running one and exits with 0 before it
    // has read or written any setting. A game that reads settings before
    // calling StartUp calls this first.
    void LeaveIfAnotherCopyRuns();
    void PollInstanceWakeUp();
    // Narrow Windows-1252 text on the desktop clipboard.
    void PutTextOnClipboard(const std::string& text) override;
    std::string TakeTextFromClipboard() override;
    // The system caret is the main window's text-input rectangle.
    bool UsesSystemCaret() const override { return mMainWindow != nullptr; }
    void PlaceSystemCaret(int x, int y) override;
    // Where the input dispatcher sends input; not owned. Null: nowhere. The
    // constructor points it at the widget manager.
    void SetInputTarget(InputTarget* target) { mInputTarget = target; }

    // The seams a test or the window layer plugs in. Neither is owned.
    void SetClock(AppClock* clock);
    AppClock& GetClock() { return *mClock; }
    void SetWindowSystem(WindowSystem* windowSystem);

    // ---- Fields ----
    // Entry i is i below 256 and 255 from 256 to 511: the software additive
    // drawing reads the sum of two channel values through it.
    uint8_t AddClampTable[512];

    // Read and changed only under the display lock.
    MemoryImageSet mMemoryImageSet;
    SharedImageMap mSharedImageMap;
    std::atomic<bool> mPurgeSharedImages{false};

    // Identity.
    std::string mCaptionName;
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::wstring mTitle = L"LumoApp";
    std::string mRegKey;
    std::string mProgramFolder;
    std::string mProductVersion;
    int mRandSeed = 0;
    uint32_t mStartTime = 0;
    std::thread::id mMainThreadId;
    bool mMainThreadKnown = false;
    // The main thread's number as the system counts threads (the crash
    // report's numbering).
    uint64_t mMainThreadSystemId = 0;

    // Screen.
    int mWidth = 640;
    int mHeight = 480;
    int mColorDepth = 16;
    int mPreferredX = -1;
    int mPreferredY = -1;
    bool mIsWindowed = true;
    bool mDisplayIsWindowed = true;
    bool mWidescreenAware = false;
    bool mAutoEnable3D = false;
    // The 3D capability test runs even without automatic 3D.
    bool mTest3DWanted = false;
    bool mDrawToVideoSurface = false;

    // Devices.
    DDInterface* mDDInterface = nullptr;
    WidgetManager* mWidgetManager = nullptr;
    ResourceManager* mResourceManager = nullptr;
    SoundManager* mSoundManager = nullptr;
    MusicInterface* mMusicInterface = nullptr;
    Platform::Window* mMainWindow = nullptr;
    Platform::Window* mInvisibleWindow = nullptr;
    bool mNoSound = false;
    bool mUseFMod = false;
    // Whether the sound manager writes the sounds it decodes to the per-user
    // cache (it reads fresh cached sounds either way); handed to it at start-up.
    bool mWriteSoundCache = true;
    bool mSingleInstance = true;
    bool mScreenSaverMode = false;
    ScreenSaverInputFilter mScreenSaverFilter;
    // Lets the desktop's screen saver start over the windowed game.
    IdlePause mIdlePause;

    // Frame loop.
    int mUpdatePeriod = 10;
    double mTimeScale = 1.0;
    int mRefreshRate = 100;
    bool mVSyncUpdates = false;
    bool mVSyncBroken = false;
    bool mWaitForVSync = false;
    bool mWindowedSyncOff = true;
    int mStepState = 0;
    int mNestingDepth = 0;
    int mUpdatesInARow = 0;
    double mUpdateTimeAcc = 0.0;
    double mUpdateCarry = 0.0;
    uint32_t mLastTimeSample = 0;
    bool mUpdatedSinceDraw = true;
    bool mLastDrawSkipped = false;
    bool mDrawing = false;
    uint32_t mLastPresentTime = 0;
    std::atomic<uint32_t> mNextPresentTime{0};
    bool mCursorChanged = false;
    // The last present failed; the display is re-initialised from the next
    // presents until one succeeds.
    bool mDisplayLost = false;
    uint32_t mLastDisplayReinitTime = 0;
    // Re-initialisations of a lost display that failed in a row, and when
    // the first of them was tried: a display that stays lost ends the run.
    int mFailedDisplayReinits = 0;
    uint32_t mFirstFailedReinitTime = 0;
    int mSyncCheckStrikes = 0;
    uint32_t mSyncCheckTime = 0;
    int mSyncCheckUpdates = 0;
    bool mPaused = false;
    int mSingleStepMode = 0;
    // Diagnostic overlays: on or off, and which (0 frame rate, 1 pointer).
    bool mShowOverlay = false;
    int mOverlayKind = 0;
    bool mResetFrameRate = false;
    int mOverlayFrames = 0;
    uint32_t mOverlayClock = 0;
    uint32_t mDemoClockDrawn = 0;
    Font* mOverlayFont = nullptr;
    MemoryImage* mOverlayImage = nullptr;
    MemoryImage* mDemoClockImage = nullptr;
    // The last pointer position handed to the widgets.
    int mLastPointerX = 0;
    int mLastPointerY = 0;

    // Statistics.
    int mUpdateCount = 0;
    std::atomic<int> mDrawCount{0};
    int mSleepCount = 0;
    int mPresentCount = 0;
    // The frames the loop has drawn, or found due and let the application
    // draw as it sees fit: what the player is shown follows these.
    int mFramesDue = 0;
    int mUpdatesWithChanges = 0;
    int mDrawTime = 0;
    int mLastPresentDuration = 0;
    int mPresentTime = 0;  // ms in presents, all of them
    int mSleepTime = 0;    // ms the loop asked to sleep

    // Life cycle. Shut down and quit requested are read by other threads.
    bool mStartedUp = false;
    bool mRunning = false;
    std::atomic<bool> mShutdown{false};
    bool mLoopBreak = false;
    std::atomic<bool> mQuitRequested{false};
    // The session ended or a termination signal came (kill, logout): nobody
    // may be there to answer, so from then on every question takes its
    // default answer unseen, its text going to standard error.
    std::atomic<bool> mEndedUnattended{false};
    bool mCrashed = false;
    int mExitCode = 0;
    bool mSettingsLoaded = false;
    bool mActive = true;
    bool mMinimized = false;
    bool mIsDisabled = false;
    bool mArgumentsRead = false;

    // Loading: the loading thread writes completed and the counters while the
    // main thread reads them.
    bool mStartLoadingThreadAtRun = true;
    std::atomic<bool> mLoadingStarted{false};
    std::atomic<bool> mLoadingCompleted{false};
    std::atomic<bool> mLoaded{false};
    std::atomic<bool> mLoadingPacing{false};
    std::atomic<int> mLoadingTotal{0};
    std::atomic<int> mLoadingDone{0};

    // Cursor.
    static constexpr int kCursorIdCount = 13;
    static constexpr int kHiddenCursorId = 11;
    static constexpr int kImageOnlyCursorId = 12;
    std::atomic<bool> mCursorThreadRunning{false};
    int mCursorId = 0;
    bool mCustomCursors = false;
    Image* mCursorImages[kCursorIdCount] = {};
    // Shown instead of the desktop shapes when set; not owned.
    const Platform::Cursor* mOverrideCursor = nullptr;
    // What the desktop's pointer shows since the last ApplyCursor (null:
    // hidden, or no main window to show it over).
    const Platform::Cursor* mShownPointer = nullptr;
    // Set by the cursor thread, cleared by the present that shows the move.
    std::atomic<bool> mCursorPresentWanted{false};
    // The replayed pointer position as the cursor thread reads it.
    AtomicPoint mReplayedPointer;

    // Sound.
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mDemoMusicVolume = 0.0;
    double mDemoSfxVolume = 0.0;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    bool mMuteOnLostFocus = true;

    // Demo files.
    bool mRecordingDemo = false;
    // Read by the cursor thread.
    std::atomic<bool> mPlayingDemo{false};
    std::string mDemoFilePath = "lumoapp.dmo";
    DemoStream mDemo;
    int mDemoJumpTarget = 0;
    bool mDemoFastForward = false;
    bool mDemoSingleStepDraw = false;
    bool mDemoMutedForJump = false;
    bool mDemoLoadingFinished = false;
    uint32_t mDemoDrawClock = 0;
    bool mDemoDrawClockSet = false;

    // Main window and screen modes (MainWindow.cpp).
    bool mWindowedRefused = false;
    bool mFullScreenFailed = false;
    bool mAllowMaximize = false;
    bool mSwitched3D = false;
    // Successful display initialisations of the run.
    int mDisplayInitCount = 0;
    int mScreenRectX = 0, mScreenRectY = 0, mScreenRectWidth = 0, mScreenRectHeight = 0;
    std::shared_ptr<Platform::Window> mMainWindowHolder;
    // Held from the first main window to the application's end, so the
    // display server's connection outlives the gap between the old window
    // and the new one of a screen-mode switch.
    std::unique_ptr<Platform::VideoSession> mVideoSession;
    std::shared_ptr<Platform::SingleInstance> mInstanceLock;

    // Window procedure and input queue (WindowProc.cpp).
    InputQueue mInputQueue;
    InputHold mInputHold;
    InputTarget* mInputTarget = nullptr;
    bool mWindowProcMinimized = false;
    bool mLastFocusState = true;
    bool mPointerInside = false;
    bool mControlDown = false;
    bool mAltDown = false;
    bool mDebugKeysEnabled = false;
    bool mClosedByWindow = false;
    bool mSystemDialogShowing = false;
    uint32_t mLastInputTime = 0;
    // The idle pause's check (windowed, not in screen-saver mode); ending the
    // pause redraws the whole screen.
    void CheckIdlePause(uint32_t now);
    // Input ends the idle pause at once.
    void EndIdlePauseForInput();
    uint32_t mLastTimerTick = 0;
    uint32_t mTimerResumeTime = 0;

    // A web address handed to the browser and not yet judged.
    bool mUrlPending = false;
    bool mQuitAfterUrl = false;
    std::string mPendingUrl;
    uint32_t mUrlOpenTime = 0;

    // Framework dialogs by id, and in registration order.
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;

protected:
    // Starts a worker thread into the slot; false when the system refuses.
    virtual bool StartWorkerThread(std::thread& slot, void (*body)(LumoAppBase*));
    // Raw access to one settings value; the typed Store/Fetch operations and
    // the framework's own values go through these two.
    bool WriteSettingValue(const std::string& valueName, Platform::SettingType type,
                           const void* data, size_t size);
    bool ReadSettingValue(const std::string& valueName, Platform::SettingValue& value);

private:
    friend void LoadingThreadProc(LumoAppBase* app);
    friend void CursorThreadProc(LumoAppBase* app);

    void SetUpUserDataFolder();
    // Finds "-screensaver" among the program's switches before anything else
    // of the command line is acted on: the single-instance check needs it
    // before any setting is read or written.
    void ScanForScreenSaverSwitch();
    // One warning per run, on standard error, that a file could not be saved.
    void WarnSettingsNotSaved(const std::string& file);
    // The destructor's questions about keeping 3D, and the "Is3D" choice.
    void AskAboutHardwareAcceleration();
    int AskHardwareAcceleration(const std::string& id, const std::wstring& question);
    bool IsAbsoluteDemoPath(const std::string& path) const;
    void JoinWorkerThreads();
    // ApplyCursor's two outputs: the desktop pointer's shape (null hides
    // it) and the display's software cursor image (null: none).
    void ShowDesktopPointer(const Platform::Cursor* cursor);
    void ShowSoftCursor(Image* image);
    // The desktop shape of a cursor id; null before the main window exists.
    const Platform::Cursor* DesktopPointerFor(int cursorId);
    // Whether the real pointer lies within the main window's client area.
    bool RealPointerOverClient() const;
    // The destructor's end of the dialogs still registered.
    void DeleteRegisteredDialogs();
    // A surface image that takes over the pixels of a picture read from the file
    // (the picture is left empty).
    DDImage* ImageFromPicture(const std::string& file, ImageLib::Image& picture, bool updateFlags);
    // The shared picture of (file, variant); make() gives it when the table
    // has none yet (outside the display lock).
    void FindOrMakeSharedImage(ImageHandle& handle, const std::string& file,
                               const std::string& variant, bool& created,
                               const std::function<DDImage*()>& make);
    // What the replay of one due record acted on: nothing was due, the
    // pointer (a move or a button), other input of a queued message, or a
    // record no message wrote (loading hand-over, display mode, fillers).
    enum class ReplayedRecord { kNone, kPointer, kInput, kOther };
    // Acts on the record due at the current update count, if any.
    ReplayedRecord ReplayDueDemoRecord();
    // Applies the display modes recorded, at this update, before the next
    // synchronisation point.
    void ReplayDisplayModesBeforeSync();
    // DemoSyncBuffer; false when a replay found no record left for it.
    bool SyncBufferWithDemo(Buffer& buffer);
    // The kind of the record whose header is held.
    ReplayedRecord HeldDemoRecordKind() const;

    CriticalSection mDisplayLock;
    std::unique_ptr<Platform::SettingsStore> mSettingsStore;
    bool mSettingsWarningShown = false;
    bool mInstanceChecked = false;
    AppClock* mClock;
    WindowSystem* mWindowSystem;
    std::unique_ptr<WindowSystem> mHeadlessWindowSystem;
    // Where a box goes: the run's window system, or, once the run ends
    // unattended, the headless one that answers the default unseen.
    WindowSystem& MessageBoxSystem();
    std::map<std::string, std::wstring> mMessageTexts;
    std::list<std::pair<int, Widget*>> mDeferredDeletions;
    std::thread mLoadingThread;
    std::thread mCursorThread;
    uint32_t mRunStartTime = 0;
    // The desktop's pointer shapes, made once the main window exists.
    std::unique_ptr<DesktopCursors> mDesktopCursors;
};

// The application object of the process: set by its constructor, cleared by its
// destructor. Images, the display device and the crash handler find it here.
extern LumoAppBase* gLumoApp;

// The arguments the program was started with, stored by the program entry
// for ReadProgramArguments (the process has no command-line text of its own).
void SetProgramArguments(int argc, const char* const* argv);

// Thread bodies.
void LoadingThreadProc(LumoAppBase* app);
void CursorThreadProc(LumoAppBase* app);

}  // namespace Lumo
