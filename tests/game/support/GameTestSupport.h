#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "../../app/AppTestSupport.h"
#include "game/app/FadeScreen.h"
#include "game/app/GameApp.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/startup/LoadingScreen.h"
#include "game/startup/LogoScreen.h"
#include "render/DDImage.h"
#include "widgets/WidgetManager.h"

namespace LumoTest {

// The game application on the fake clock with its overlay and screens but no
// data: background batches are recorded instead of loaded (unless a test
// wants the real loading), sounds are logged, pictures are made on request.
class FlowApp : public Lumo::GameApp {
public:
    FlowApp() {
        SetClock(&mClock);
        CreateScreens();
    }
    ~FlowApp() override { WaitForLoadingThread(); }

    // A test's run draws the same every time: its seed is its clock's time.
    uint32_t ChooseRunSeed() override { return mClock.GetTickCount(); }

    void LoadResourcesInBackground() override {
        if (mRealLoading) {
            GameApp::LoadResourcesInBackground();
            return;
        }
        std::lock_guard<std::mutex> lock(mLock);
        std::string names;
        for (const std::string& group : GetBatchGroups()) {
            names += (names.empty() ? "" : " ") + group;
        }
        mBatches.push_back(names);
    }
    void PlaySoundId(int soundId) override { mSounds.push_back(soundId); }
    void PlayMusic(int track) override {
        mMusic.push_back(track);
        GameApp::PlayMusic(track);
    }
    void ShowFatalError(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mLock);
        mFatalErrors.push_back(text);
        mFatalErrorOnMainThread = std::this_thread::get_id() == mTestThread;
    }
    // Pictures by file name: the size asked for, filled with one colour.
    Lumo::DDImage* LoadImageFile(const std::string& file, bool) override {
        for (const Picture& picture : mPictures) {
            if (picture.file == file) {
                auto* image = new Lumo::DDImage(static_cast<Lumo::RenderHost*>(this));
                image->SetSize(picture.width, picture.height);
                return image;
            }
        }
        return nullptr;
    }

    // One update and one tick of the application queue, 10 ms apart, after
    // a background batch has run to its end.
    void Step() {
        mClock.Advance(10);
        WaitForLoadingThread();
        UpdateIfAllowed();
        PerformFractionalUpdate(1.0f);
    }
    bool IsShown(Lumo::Widget* screen) const { return mWidgetManager->HasChild(screen); }
    int CountCommands(const char* name) {
        int count = 0;
        GetCommandQueue().FindIf([&](const AbstractCommand& command) {
            count += std::string(command.GetName()) == name ? 1 : 0;
            return false;
        });
        return count;
    }
    std::vector<std::string> Batches() {
        std::lock_guard<std::mutex> lock(mLock);
        return mBatches;
    }

    using GameApp::CreateScreens;

    struct Picture {
        std::string file;
        int width;
        int height;
    };
    FakeClock mClock;
    std::mutex mLock;
    std::vector<std::string> mBatches;
    std::vector<int> mSounds;
    std::vector<int> mMusic;
    std::vector<std::string> mFatalErrors;
    bool mFatalErrorOnMainThread = false;
    std::thread::id mTestThread = std::this_thread::get_id();
    std::vector<Picture> mPictures;
    bool mRealLoading = false;
};

// Which screens come and go, as "start N" and "end N" lines, by watching the
// widget tree after every step.
class ScreenWatch {
public:
    explicit ScreenWatch(FlowApp& app) : mApp(app) {}

    void Look() {
        Lumo::Widget* screens[] = {mApp.GetLoadingScreen(), mApp.GetMainMenuScreen(),
                                   mApp.GetMapScreen(), mApp.GetGameScreen(), mApp.GetLogoScreen()};
        // Within one step a screen ends before the next one starts.
        for (bool starts : {false, true}) {
            for (int i = 0; i < 5; ++i) {
                const bool shown = mApp.IsShown(screens[i]);
                if (shown != mShown[i] && shown == starts) {
                    mLog.push_back((shown ? "start " : "end ") + std::to_string(i + 1));
                    mShown[i] = shown;
                }
            }
        }
    }
    // Steps until the screen has started (or the steps run out).
    bool StepUntilShown(Lumo::Widget* screen, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            mApp.Step();
            Look();
            if (mApp.IsShown(screen)) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> mLog;

private:
    FlowApp& mApp;
    bool mShown[5] = {};
};

}  // namespace LumoTest
