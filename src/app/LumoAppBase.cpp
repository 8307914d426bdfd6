#include "app/LumoAppBase.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/AppClock.h"
#include "app/CrashHandler.h"
#include "app/DesktopCursors.h"
#include "app/WindowSystem.h"
#include "assets/DSoundManager.h"
#include "assets/MusicInterface.h"
#include "assets/ResourceManager.h"
#include "core/MersenneTwister.h"
#include "core/PathUtils.h"
#include "core/TextUtils.h"
#include "data/PakInterface.h"
#include "platform/crash/FatalFaults.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/files/UserFolders.h"
#include "platform/random/CRandom.h"
#include "platform/random/RunSeed.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/system/MemoryReuse.h"
#include "platform/window/Window.h"
#include "render/D3DInterface.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/imagelib/J2kCodec.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

LumoAppBase* gLumoApp = nullptr;

LumoAppBase::LumoAppBase()
    : mSettingsStore(std::make_unique<Platform::SettingsStore>(Platform::ConfigFolder())),
      mClock(&GetSystemAppClock()),
      mHeadlessWindowSystem(std::make_unique<HeadlessWindowSystem>()) {
    // A burst of settings writes (start-up, a save) costs one file write.
    mSettingsStore->SetDeferredWrites(true);
    gLumoApp = this;
    gRenderHost = this;
    gWidgetHost = this;
    Ext::gExtHost = this;
    CrashHandler::RegisterApplication(this);
    // The program makes its application object on the main thread.
    mMainThreadSystemId = Platform::CurrentThreadId();
    Platform::KeepFreedMemoryForReuse();
    ImageLib::LoadJ2kCodec();
    mWindowSystem = mHeadlessWindowSystem.get();
    for (int i = 0; i < 512; ++i) {
        AddClampTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    }

    mProgramFolder = StripTrailingSeparator(Platform::ProgramFolder());
    mStartTime = mClock->GetTickCount();
    mLastPresentTime = mClock->GetTimer();
    mNextPresentTime = mLastPresentTime;

    SetMessageText("DIALOG_BUTTON_OK", L"OK");
    SetMessageText("DIALOG_BUTTON_CANCEL", L"CANCEL");
    SetMessageText("UPDATE_CHECK_TITLE", L"Update Check");
    SetMessageText("UPDATE_CHECK_BODY",
                   L"Checking if there are any updates available for this product ...");
    SetMessageText("UP_TO_DATE_TITLE", L"Up to Date");
    SetMessageText("UP_TO_DATE_BODY",
                   L"There are no updates available for this product at this time.");
    SetMessageText("NEW_VERSION_TITLE", L"New Version");
    SetMessageText("NEW_VERSION_BODY",
                   L"There is an update available for this product.  Would you like to visit "
                   L"the web site to download it?");

    mDemoFilePath = std::string("lumoapp") + ".dmo";
    mWidgetManager = new WidgetManager(this);
    mInputTarget = mWidgetManager;
    mResourceManager = new ResourceManager(this);
}

LumoAppBase::~LumoAppBase() {
    Quit();
    AskAboutHardwareAcceleration();

    // The loading body works through the managers and makes images on the
    // display: it must be done before any of them goes.
    WaitForLoadingThread();
    JoinWorkerThreads();
    DeleteRegisteredDialogs();

    for (auto& [depth, widget] : mDeferredDeletions) {
        (void)depth;
        delete widget;
    }
    mDeferredDeletions.clear();

    if (mInputTarget == mWidgetManager) {
        mInputTarget = nullptr;
    }
    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    DeleteOverlayImages();

    // The managers have let go of their handles: the shared pictures the
    // update's purge did not reach go with the application.
    {
        ScopedLock lock(mDisplayLock);
        for (auto& shared : mSharedImageMap) {
            delete shared.second.mImage;
        }
        mSharedImageMap.clear();
    }

    // Everything that held images is gone; the display's surfaces and
    // textures live in the main window's renderer, so the display goes first.
    delete mDDInterface;
    mDDInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    // The pointer shapes belong to the video system the window keeps up.
    mShownPointer = nullptr;
    mDesktopCursors.reset();
    mMainWindow = nullptr;
    mMainWindowHolder.reset();
    mVideoSession.reset();

    if (gLumoApp == this) {
        gLumoApp = nullptr;
    }
    if (gRenderHost == this) {
        gRenderHost = nullptr;
    }
    if (gWidgetHost == this) {
        gWidgetHost = nullptr;
    }
    if (Ext::gExtHost == this) {
        Ext::gExtHost = nullptr;
    }
    if (CrashHandler::RegisteredApplication() == this) {
        CrashHandler::RegisterApplication(nullptr);
    }
    WriteDemoFile();
    FlushSettings();
}

int LumoAppBase::AskHardwareAcceleration(const std::string& id, const std::wstring& question) {
    const std::wstring caption =
        WidenText(mCaptionName) + L" " +
        GetMessageText("HARDWARE_ACCEL_CONFIRMATION", L"Hardware Acceleration Confirmation");
    return ShowMessageBoxWide(
        GetMessageText(id, question), caption,
        Platform::MessageBoxType::YesNo | Platform::MessageBoxType::IconQuestion);
}

void LumoAppBase::AskAboutHardwareAcceleration() {
    if (mDDInterface == nullptr) {
        return;
    }
    bool askIfWorking = true;
    if (mSwitched3D) {
        bool stored = false;
        if (!FetchSettingFlag("Is3D", stored) && !Is3DTestClean()) {
            // Nobody has chosen yet and the test did not vouch for 3D.
            if (Is3DEnabled()) {
                const bool keep =
                    AskHardwareAcceleration(
                        "HARDWARE_ACCEL_SWITCHED_ON",
                        L"Hardware Acceleration was switched on during this session.\r\n"
                        L"If this resulted in slower performance, it should be switched off.\r\n"
                        L"Would you like to keep Hardware Acceleration switched on?") ==
                    Platform::DialogAnswer::Yes;
                mDDInterface->Set3D(keep);
                if (keep) {
                    StoreSettingFlag("Is3D", true);
                }
                askIfWorking = false;
            }
        } else {
            StoreSettingFlag("Is3D", Is3DEnabled());
        }
    }
    if (askIfWorking && D3DInterface::sBeginSceneFailed && !mScreenSaverMode) {
        const int answer = AskHardwareAcceleration(
            "HARDWARE_ACCEL_NOT_WORKING",
            L"Hardware Acceleration may not have been working correctly during this session.\r\n"
            L"If you noticed graphics problems, you may want to turn off Hardware "
            L"Acceleration.\r\n"
            L"Would you like to keep Hardware Acceleration switched on?");
        if (answer == Platform::DialogAnswer::No) {
            StoreSettingFlag("Is3D", false);
        }
    }
}

uint32_t LumoAppBase::ChooseRunSeed() {
    return Platform::MakeRunSeed();
}

void LumoAppBase::SetClock(AppClock* clock) {
    mClock = clock != nullptr ? clock : &GetSystemAppClock();
    // The times taken so far were read from the old clock.
    mStartTime = mClock->GetTickCount();
    mLastPresentTime = mClock->GetTimer();
    mNextPresentTime = mLastPresentTime;
    mLastTimeSample = 0;
}

void LumoAppBase::SetWindowSystem(WindowSystem* windowSystem) {
    mWindowSystem = windowSystem != nullptr ? windowSystem : mHeadlessWindowSystem.get();
}

std::wstring LumoAppBase::GetMessageText(const std::string& id,
                                         const std::wstring& defaultText) const {
    auto found = mMessageTexts.find(id);
    return found != mMessageTexts.end() ? found->second : defaultText;
}

void LumoAppBase::SetMessageText(const std::string& id, const std::wstring& text) {
    mMessageTexts[id] = text;
}

void LumoAppBase::SetUpUserDataFolder() {
    // The data home ends with "/" when it is known at all.
    const std::string root = Platform::DataHomeFolder();
    if (root.empty()) {
        return;
    }
    const std::string folder = root + mCompanyName + "/" + mProductName;
    SetUserDataFolder(folder + "/");
    MakeDirectoryPath(folder);
    if (!IsAbsoluteDemoPath(mDemoFilePath)) {
        mDemoFilePath = UserDataFolder() + mDemoFilePath;
    }
}

bool LumoAppBase::IsAbsoluteDemoPath(const std::string& path) const {
    // A drive ("C:...") or a share ("\\x\..."), as the demo paths were
    // written; a path from the root of this file system is absolute too.
    if (!path.empty() && path[0] == '/') {
        return true;
    }
    return path.size() >= 2 && (path[1] == ':' || (path.size() >= 3 && path[2] == '\\'));
}

void LumoAppBase::StartUp() {
    mMainThreadId = std::this_thread::get_id();
    mMainThreadKnown = true;
    if (mShutdown) {
        return;
    }

    LeaveIfAnotherCopyRuns();

    OnBeforeSettingsLoad();
    LoadSettings();

    SetUpUserDataFolder();

    if (!mArgumentsRead) {
        ReadProgramArguments();
    }
    if (mScreenSaverMode) {
        mSingleInstance = false;
    }

    if (!KeepCurrentDirectory(mProgramFolder) && !mProgramFolder.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(mProgramFolder, ignored);
    }

    // A missing archive is not an error: files are then found on disk only.
    PakInterface* pak = gPakInterface != nullptr ? gPakInterface : &DefaultPakInterface();
    pak->AddPakFile("main.pak");

    // A fresh seed each run, so every run draws differently; a played demo
    // replaces it with the recorded run's seed below.
    mRandSeed = static_cast<int>(ChooseRunSeed());
    SeedRandom(static_cast<uint32_t>(mRandSeed));

    if (mPlayingDemo) {
        std::string error;
        if (!ReadDemoFile(error)) {
            mPlayingDemo = false;
            ShowFatalError(error);
            ExitWithCode(kFatalErrorExitCode);
        }
    }

    // Both generators start from the run's seed, so a replayed demo draws the same
    // numbers as the recorded run.
    Platform::SeedCRandom(static_cast<uint32_t>(mRandSeed));
    OnRandomSeedChosen(mRandSeed);

    OnBeforeDisplaySetup();
    mWidgetManager->SetInputMapping(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight);
    // A window as large as the desktop cannot be framed: full screen, for good.
    if (mIsWindowed && IsWindowTooLargeForDesktop()) {
        mIsWindowed = false;
        mWindowedRefused = true;
    }
    const int displayInitsBefore = mDisplayInitCount;
    CreateMainWindow();
    if (mPlayingDemo) {
        ReadDisplayModeRecord();
    } else if (mDisplayInitCount == displayInitsBefore) {
        // No display was set up (a run without windows): the recording still
        // holds the mode where a replay's start-up reads it.
        RecordDisplayMode();
    }

    if (mSoundManager == nullptr) {
        auto* manager = new DSoundManager(mNoSound ? nullptr : mMainWindow, mUseFMod);
        // Slot reclaiming is timed by the application's clock, so a demo
        // replays it exactly.
        manager->SetTickSource([this] { return mClock->GetTickCount(); });
        manager->SetWriteSoundCache(mWriteSoundCache);
        mSoundManager = manager;
    }
    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicPlayer(mInvisibleWindow);
    SetMusicVolume(mMusicVolume);

    if (mScreenSaverMode) {
        SelectCursor(kHiddenCursorId);
    }

    OnInitDone();
    mStartedUp = true;
    FlushSettings();
}

void LumoAppBase::LeaveIfAnotherCopyRuns() {
    if (mInstanceChecked) {
        return;
    }
    mInstanceChecked = true;
    // A second copy must leave before it reads or writes any setting, so the
    // running copy's settings file is never rewritten under it; screen-saver
    // mode, which lets copies run side by side, is the one switch needed here.
    ScanForScreenSaverSwitch();
    if (mScreenSaverMode) {
        mSingleInstance = false;
    }
    if (!ClaimSingleInstance()) {
        ExitWithCode(0);
    }
}

void LumoAppBase::CreateMainWindow() {
    OpenMainWindow();
}

void LumoAppBase::Run() {
    if (mShutdown) {
        return;
    }
    LaunchCursorThread();
    if (mStartLoadingThreadAtRun) {
        LaunchLoadingThread();
    }
    mRunStartTime = mClock->GetTimer();
    mRunning = true;
    RunLoop();
    ProcessDeferredDeletions();
    mRunning = false;
    WaitForLoadingThread();

    OutputDebug(L"%ls", WidenText(FormatRunStatistics(mClock->GetTimer() - mRunStartTime)).c_str());

    OnRunEnded();
    SaveSettings();
    FlushSettings();
}

std::string LumoAppBase::FormatRunStatistics(uint32_t elapsedMs) const {
    std::string stats = FormatString("Seconds       = %g\r\n", elapsedMs / 1000.0);
    stats += FormatString("Sleep Count   = %d\r\n", mSleepCount);
    stats += FormatString("Update Count  = %d\r\n", mUpdateCount);
    stats += FormatString("Draw Count    = %d\r\n", mDrawCount.load());
    stats += FormatString("Draw Time     = %d\r\n", mDrawTime);
    stats += FormatString("Screen Blt    = %d\r\n", mLastPresentDuration);
    if (mDrawTime + mLastPresentDuration > 0) {
        stats += FormatString("Avg FPS       = %d\r\n",
                              mDrawCount.load() * 1000 / (mDrawTime + mLastPresentDuration));
    }
    // Where the run's time went: the loop's pace per second, and the time in
    // drawing, presenting and sleeping (the rest is updates, input and waiting
    // on the system).
    stats += FormatString("Present Count = %d\r\n", mPresentCount);
    stats += FormatString("Present Time  = %d\r\n", mPresentTime);
    stats += FormatString("Sleep Time    = %d\r\n", mSleepTime);
    if (elapsedMs > 0) {
        const double seconds = elapsedMs / 1000.0;
        stats +=
            FormatString("Per Second    = %.1f updates, %.1f draws, %.1f presents, %.1f sleeps\r\n",
                         mUpdateCount / seconds, mDrawCount.load() / seconds,
                         mPresentCount / seconds, mSleepCount / seconds);
        const int rest = static_cast<int>(elapsedMs) - mDrawTime - mPresentTime - mSleepTime;
        stats += FormatString(
            "Time Shares   = %.0f%% drawing, %.0f%% presenting, %.0f%% sleeping, "
            "%.0f%% the rest\r\n",
            100.0 * mDrawTime / elapsedMs, 100.0 * mPresentTime / elapsedMs,
            100.0 * mSleepTime / elapsedMs, 100.0 * rest / elapsedMs);
    }
    return stats;
}

void LumoAppBase::Quit() {
    if (mMainThreadKnown && std::this_thread::get_id() != mMainThreadId) {
        mQuitRequested = true;
        return;
    }
    if (mShutdown) {
        return;
    }
    mLoopBreak = true;
    mShutdown = true;

    OnShutdown();

    // A replay's sound key silenced the volumes it keeps aside: they come
    // back before anything stores them. Volumes it never silenced stay.
    if (mPlayingDemo) {
        if (GetMusicVolume() == 0.0) {
            SetMusicVolume(mDemoMusicVolume);
        }
        if (GetSfxVolume() == 0.0) {
            SetSfxVolume(mDemoSfxVolume);
        }
    }

    // The cursor thread watches the shut-down flag and leaves its loop.
    while (mCursorThreadRunning) {
        Platform::Sleep(10);
    }
    if (mCursorThread.joinable()) {
        mCursorThread.join();
    }

    if (mMusicInterface != nullptr) {
        mMusicInterface->StopAllMusic();
    }

    if (mMainWindow != nullptr) {
        mMainWindow->Hide();
    }

    if (mSettingsLoaded) {
        SaveSettings();
    }
    FlushSettings();
    ImageLib::UnloadJ2kCodec();
}

[[noreturn]] void LumoAppBase::ExitWithCode(int code) {
    FlushSettings();
    std::exit(code);
}

void LumoAppBase::SignalRunningInstance() {
    if (mSingleInstance) {
        ExitWithCode(0);
    }
}

void LumoAppBase::LoadResourcesFile() {
    if (!mResourceManager->ParseResourcesFile("properties\\resources.xml")) {
        ReportResourceFailure(true);
    }
}

void LumoAppBase::ReportResourceFailure(bool exit) {
    ShowFatalError(mResourceManager->GetErrorText());
    if (exit) {
        ExitWithCode(kFatalErrorExitCode);
    }
}

int LumoAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption,
                                    unsigned type) {
    if (mScreenSaverMode) {
        AppendErrorLog(NarrowText(text));
        return Platform::DialogAnswer::Ok;
    }
    return MessageBoxSystem().ShowMessageBox(text, caption, type);
}

WindowSystem& LumoAppBase::MessageBoxSystem() {
    return mEndedUnattended ? *mHeadlessWindowSystem : *mWindowSystem;
}

int LumoAppBase::ShowMessageBox(const std::string& text, const std::string& caption,
                                unsigned type) {
    return ShowMessageBoxWide(WidenText(text), WidenText(caption), type);
}

void LumoAppBase::ShowFatalErrorWide(const std::wstring& text) {
    if (mScreenSaverMode) {
        AppendErrorLog(NarrowText(text));
        return;
    }
    if (mShutdown) {
        return;
    }
    MessageBoxSystem().ShowMessageBox(
        text, GetMessageText("FATAL_ERROR", L"FATAL ERROR"),
        Platform::MessageBoxType::IconError | Platform::MessageBoxType::Ok);
}

void LumoAppBase::ShowFatalError(const std::string& text) {
    ShowFatalErrorWide(WidenText(text));
}

void LumoAppBase::AppendErrorLog(const std::string& text) {
    static bool firstWrite = true;
    std::FILE* file = std::fopen("ScrError.txt", firstWrite ? "w" : "a+");
    if (file == nullptr) {
        return;
    }
    firstWrite = false;
    const std::time_t now = std::time(nullptr);
    char timeText[16] = "00:00:00";
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(timeText, sizeof(timeText), "%H:%M:%S", local);
    }
    std::fprintf(file, "%s %s %u\n", text.c_str(), timeText, Platform::GetTickCount());
    std::fclose(file);
}

void LumoAppBase::DialogButtonPressed(int dialogId, int buttonId) {
    if (buttonId == 1000) {
        ButtonPressed(dialogId + 2000);
    } else if (buttonId == 1001) {
        ButtonPressed(dialogId + 3000);
    }
}

void LumoAppBase::DialogButtonReleased(int dialogId, int buttonId) {
    if (buttonId == 1000) {
        ButtonReleased(dialogId + 2000);
    } else if (buttonId == 1001) {
        ButtonReleased(dialogId + 3000);
    }
}

void LumoAppBase::HideForCrashReport() {
    // The settings changed since the last update go to disk before the report
    // is built; a crash inside a settings write holds the store's lock, and
    // then its changes are given up rather than waited for.
    std::string failedFile;
    Platform::SettingsStore::FlushPendingWrites(failedFile, false);
    SetMusicVolume(0.0);
    if (mMainWindow != nullptr) {
        mMainWindow->Hide();
    }
    mCrashed = true;
    ApplyCursor();
}

std::string LumoAppBase::GetSessionInfoText() {
    const uint32_t loaded = (mClock->GetTickCount() - mStartTime) / 1000;
    std::string text;
    text += "Product: " + mProductName + "\r\n";
    text += "Version: " + mProductVersion + "\r\n";
    text += FormatString("Time Loaded: %02d:%02d:%02d\r\n", static_cast<int>(loaded / 3600),
                         static_cast<int>(loaded / 60 % 60), static_cast<int>(loaded % 60));
    text += std::string("Fullscreen: ") + (mIsWindowed ? "No" : "Yes") + "\r\n";
    // The system's thread number, as the report's fault line gives it.
    text += FormatString("Primary ThreadId: %llX\r\n",
                         static_cast<unsigned long long>(mMainThreadSystemId));
    return text;
}

}  // namespace Lumo
