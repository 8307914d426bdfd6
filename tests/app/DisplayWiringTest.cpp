// The display device inside the application: the questions at exit, the
// recovery after a failed present, the road the screen's drawing takes, the
// purge of shared pictures on every update, the spacing of presents while
// loading, and where the pointer lands against what is shown.
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "FakeWindow.h"
#include "TempDir.h"
#include "app/ApplicationRun.h"
#include "app/LumoAppBase.h"
#include "app/WindowSystem.h"
#include "core/TextUtils.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/display/RenderDevice.h"
#include "platform/files/UserFolders.h"
#include "platform/settings/SettingsStore.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "render/D3DInterface.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "render/ImageHandle.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::DDInterface;
namespace Platform = Lumo::Platform;

const char* const kRegKey = "Omberlu\\FenwoldWiringTest";

// Message boxes answered from a script, each question written down.
class ScriptedBoxes : public Lumo::WindowSystem {
public:
    void PumpMessages() override {}
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                       unsigned type) override {
        mTexts.push_back(text);
        mCaptions.push_back(caption);
        mTypes.push_back(type);
        return mAnswer;
    }
    int mAnswer = Platform::DialogAnswer::Yes;
    std::vector<std::wstring> mTexts;
    std::vector<std::wstring> mCaptions;
    std::vector<unsigned> mTypes;
};

// A headless application whose display presents to an offscreen output.
class DisplayApp : public LumoTest::TestApp {
public:
    explicit DisplayApp(ScriptedBoxes* boxes) {
        SetWindowSystem(boxes);
        mRegKey = kRegKey;
        mWidth = 800;
        mHeight = 600;
        mColorDepth = 32;
        mCaptionName = "Fenwold";
    }
    ~DisplayApp() override { mWidgetManager->mImage = nullptr; }

    void OnBeforeDisplayInit() override { ++mDisplayInits; }

    // Sets the display up as the main window's creation does.
    void OpenDisplay(bool use3D, bool windowed = true) {
        mDDInterface = new DDInterface(this);
        mDDInterface->GetSystemProbe().desktopBits = 32;
        mDDInterface->GetSystemProbe().desktopWidth = 1680;
        mDDInterface->GetSystemProbe().desktopHeight = 1050;
        mDDInterface->GetSystemProbe().refreshRate = 60;
        mDDInterface->Set3D(use3D);
        mDisplayIsWindowed = windowed;
        mIsWindowed = windowed;
        ASSERT_EQ(InitDisplay(), DDInterface::RESULT_OK);
        RestoreAllImages();
        RenewScreenImage();
    }

    int mDisplayInits = 0;
};

// The display application with a real (dummy-driver) main window, made as on
// a desktop.
class WindowApp : public DisplayApp {
public:
    using DisplayApp::DisplayApp;
    void CreateMainWindow() override { OpenMainWindow(); }
};

uint32_t Pattern(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 40) << 16) | static_cast<uint32_t>(y * 30);
}

std::unique_ptr<Lumo::DDImage> MakePicture(Lumo::LumoAppBase* app, int size) {
    auto image = std::make_unique<Lumo::DDImage>(app);
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            pixels[static_cast<size_t>(y) * size + x] = Pattern(x, y);
        }
    }
    image->SetBits(pixels.data(), size, size, true);
    return image;
}

uint32_t ScreenPixel(DDInterface* display, int x, int y) {
    std::vector<uint32_t> pixels;
    if (!display->ReadScreen(pixels)) {
        return 0;
    }
    return pixels[static_cast<size_t>(y) * display->mWidth + x] | 0xFF000000u;
}

class DisplayWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        Lumo::D3DInterface::sBeginSceneFailed = false;
        Lumo::D3DInterface::sErrorText.clear();
    }
    void TearDown() override {
        Lumo::D3DInterface::sBeginSceneFailed = false;
        Lumo::D3DInterface::sErrorText.clear();
    }

    // The stored "Is3D": -1 when absent.
    int StoredIs3D() const {
        Lumo::Platform::SettingsStore store(Lumo::Platform::ConfigFolder());
        uint32_t value = 0;
        return store.ReadDWord(kRegKey, "Is3D", value) ? static_cast<int>(value) : -1;
    }
    void StoreIs3D(bool on) const {
        Lumo::Platform::SettingsStore store(Lumo::Platform::ConfigFolder());
        store.WriteDWord(kRegKey, "Is3D", on ? 1 : 0);
    }

    LumoTest::TempDir mHome;
    ScriptedBoxes mBoxes;
};

TEST_F(DisplayWiringTest, ExitQuestionsAboutHardwareAcceleration) {
    enum Question { None, SwitchedOn, NotWorking };
    struct Case {
        const char* name;
        int storedBefore;  // -1 absent
        bool switchTo3D;   // switched during the run, ending on (true) or off (false)
        bool switched;
        bool sceneFailed;
        int answer;
        Question asked;
        int storedAfter;
    } cases[] = {
        {"stored value: the state is simply kept", 0, true, true, false,
         Platform::DialogAnswer::Yes, None, 1},
        {"switched on, kept", -1, true, true, false, Platform::DialogAnswer::Yes, SwitchedOn, 1},
        {"switched on, refused: unwritten", -1, true, true, false, Platform::DialogAnswer::No,
         SwitchedOn, -1},
        {"switched on, refused, scene failed: one question only", -1, true, true, true,
         Platform::DialogAnswer::No, SwitchedOn, -1},
        {"switched off without a choice: nothing stored", -1, false, true, false,
         Platform::DialogAnswer::Yes, None, -1},
        {"not switched, scene failed, refused", -1, false, false, true, Platform::DialogAnswer::No,
         NotWorking, 0},
        {"not switched, scene failed, kept", -1, false, false, true, Platform::DialogAnswer::Yes,
         NotWorking, -1},
        {"not switched, nothing wrong", -1, false, false, false, Platform::DialogAnswer::Yes, None,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Lumo::Platform::SettingsStore store(Lumo::Platform::ConfigFolder());
            store.Delete(kRegKey, "Is3D");
        }
        if (c.storedBefore >= 0) {
            StoreIs3D(c.storedBefore != 0);
        }
        mBoxes = ScriptedBoxes();
        mBoxes.mAnswer = c.answer;
        {
            DisplayApp app(&mBoxes);
            app.OpenDisplay(!c.switchTo3D && c.switched);
            if (c.switched) {
                app.Switch3D(c.switchTo3D, true);
                EXPECT_TRUE(app.mSwitched3D);
                EXPECT_EQ(app.Is3DEnabled(), c.switchTo3D);
            }
            Lumo::D3DInterface::sBeginSceneFailed = c.sceneFailed;
            app.Quit();
            mBoxes.mTexts.clear();
        }
        switch (c.asked) {
            case None:
                EXPECT_TRUE(mBoxes.mTexts.empty());
                break;
            case SwitchedOn:
                ASSERT_EQ(mBoxes.mTexts.size(), 1u);
                EXPECT_EQ(mBoxes.mTexts[0].rfind(L"Hardware Acceleration was switched on", 0), 0u);
                break;
            case NotWorking:
                ASSERT_EQ(mBoxes.mTexts.size(), 1u);
                EXPECT_EQ(mBoxes.mTexts[0].rfind(L"Hardware Acceleration may not have been", 0),
                          0u);
                break;
        }
        if (!mBoxes.mTexts.empty()) {
            EXPECT_EQ(mBoxes.mCaptions[0], L"Fenwold Hardware Acceleration Confirmation");
            EXPECT_EQ(mBoxes.mTypes[0], Lumo::Platform::MessageBoxType::YesNo |
                                            Lumo::Platform::MessageBoxType::IconQuestion);
        }
        EXPECT_EQ(StoredIs3D(), c.storedAfter);
    }
}

TEST_F(DisplayWiringTest, TheExitQuestionGoesToTheWindowSystemOfTheRun) {
    // Switches 3D on during its run and quits at its first update.
    class SwitchingApp : public DisplayApp {
    public:
        SwitchingApp() : DisplayApp(nullptr) {}
        void OnInitDone() override {
            OpenDisplay(false);
            Switch3D(true, true);
        }
        bool UpdateIfAllowed() override {
            Quit();
            return false;
        }
    };
    {
        Lumo::Platform::SettingsStore store(Lumo::Platform::ConfigFolder());
        store.Delete(kRegKey, "Is3D");
    }
    mBoxes.mAnswer = Platform::DialogAnswer::Yes;
    EXPECT_EQ(Lumo::RunAndDeleteApplication(new SwitchingApp(), mBoxes), 0);
    ASSERT_EQ(mBoxes.mTexts.size(), 1u);
    EXPECT_EQ(mBoxes.mTexts[0].rfind(L"Hardware Acceleration was switched on", 0), 0u);
    EXPECT_EQ(StoredIs3D(), 1);
}

TEST_F(DisplayWiringTest, AtTheEndOfTheSessionTheExitQuestionsTakeTheirDefaultUnseen) {
    // The end of the session (a logout, or a termination signal that the
    // platform turns into one) leaves nobody to answer: each exit question
    // takes its default answer, yes, and no box is shown.
    struct Case {
        const char* name;
        bool switchedOn;
        bool sceneFailed;
        int storedAfter;
    } cases[] = {
        {"switched on: kept", true, false, 1},
        {"not working: kept, so nothing is written", false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Lumo::Platform::SettingsStore store(Lumo::Platform::ConfigFolder());
            store.Delete(kRegKey, "Is3D");
        }
        mBoxes = ScriptedBoxes();
        mBoxes.mAnswer = Platform::DialogAnswer::No;
        testing::internal::CaptureStderr();
        {
            DisplayApp app(&mBoxes);
            app.OpenDisplay(false);
            if (c.switchedOn) {
                app.Switch3D(true, true);
            }
            Lumo::D3DInterface::sBeginSceneFailed = c.sceneFailed;
            Platform::WindowMessage end;
            end.message = Platform::Msg::EndSession;
            end.wparam = 1;
            app.WindowProc(end);
            EXPECT_TRUE(app.mShutdown);
        }
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(mBoxes.mTexts.empty());
        EXPECT_NE(written.find("Would you like to keep Hardware Acceleration switched on?"),
                  std::string::npos)
            << written;
        EXPECT_EQ(StoredIs3D(), c.storedAfter);
    }
}

// Runs the loop over one second of the fake clock (bounded in steps, since a
// loop whose presents return at once may never move the clock).
void RunOneSecond(DisplayApp& app) {
    app.ResetUpdateTimer();
    const uint32_t start = app.mClock.GetTimer();
    for (int step = 0; step < 100000 && app.mClock.GetTimer() - start < 1000; ++step) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
}

// The offscreen output's presents return at once, as a full-screen window's
// do where the driver cannot wait for the refresh: synchronised updates never
// start there, while a window leaves the choice to the full-screen display.
TEST_F(DisplayWiringTest, FullScreenPresentsThatCannotWaitKeepRefreshSyncOff) {
    for (const bool windowed : {false, true}) {
        DisplayApp app(&mBoxes);
        app.mVSyncUpdates = true;
        app.OpenDisplay(false, windowed);
        EXPECT_EQ(app.mVSyncBroken, !windowed) << windowed;
    }
}

// "WaitForVSync" in a window: the loop spaces its presents one display frame
// apart (16 ms at the probe's 60 Hz) while game time keeps to real time.
TEST_F(DisplayWiringTest, WindowedVSyncWaitSpacesPresentsAndKeepsGameTime) {
    DisplayApp app(&mBoxes);
    app.mWaitForVSync = true;
    app.mLoaded = true;
    app.mAlwaysChanged = true;
    app.OpenDisplay(false, true);
    EXPECT_FALSE(app.mVSyncBroken);
    RunOneSecond(app);
    EXPECT_NEAR(app.mUpdateCount, 100, 1);
    EXPECT_LE(app.mDrawCount.load(), 1000 / 16 + 1);
    EXPECT_GE(app.mDrawCount.load(), 1000 / 20);
}

TEST_F(DisplayWiringTest, FailedPresentReinitialisesOnTheSurfaceRoad) {
    DisplayApp app(&mBoxes);
    app.OpenDisplay(true);
    Lumo::DDImage* screen = app.mDDInterface->GetScreenDDImage();
    ASSERT_EQ(app.mWidgetManager->mImage, screen);
    ASSERT_TRUE(screen->Is3DScreen());
    EXPECT_TRUE(Lumo::Graphics(screen).mIs3D);
    auto picture = MakePicture(&app, 16);

    Lumo::D3DInterface::sBeginSceneFailed = true;
    app.mDDInterface->GetRenderDevice()->MarkLost();
    const int inits = app.mDisplayInits;
    app.PresentScreen(nullptr);

    // 3D is off, the display was set up again at once on the surface road.
    EXPECT_FALSE(app.Is3DEnabled());
    EXPECT_FALSE(Lumo::D3DInterface::sBeginSceneFailed);
    EXPECT_EQ(app.mDisplayInits, inits + 1);
    EXPECT_TRUE(app.mDisplayLost);
    std::string runtimeError;
    ASSERT_TRUE(app.FetchSettingString("Test3D\\RuntimeError", runtimeError));
    EXPECT_EQ(runtimeError, "Redraw Windowed: DDERR_SURFACELOST");
    screen = app.mDDInterface->GetScreenDDImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(app.mWidgetManager->mImage, screen);
    EXPECT_FALSE(screen->Is3DScreen());
    {
        Lumo::Graphics g(screen);
        EXPECT_FALSE(g.mIs3D);
        g.DrawImage(picture.get(), 10, 20);
    }
    // The next draw presents for real and ends the lost state.
    app.mCursorChanged = true;
    EXPECT_FALSE(app.DrawFrame());
    EXPECT_FALSE(app.mDisplayLost);
    EXPECT_EQ(ScreenPixel(app.mDDInterface, 10 + 5, 20 + 7), Pattern(5, 7));
    app.mCursorChanged = true;
    EXPECT_TRUE(app.DrawFrame());
}

// SDL reset the render targets: the frame in the 3D screen is lost, so the
// present fails and the display is set up again at once, still in 3D; the
// next draw shows the picture. No 3D error is recorded.
TEST_F(DisplayWiringTest, ASystemTargetResetRecoversOnTheThreeDRoad) {
    DisplayApp app(&mBoxes);
    app.OpenDisplay(true);
    auto picture = MakePicture(&app, 16);
    SDL_Event event{};
    event.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&event);
    SDL_FlushEvent(SDL_RENDER_TARGETS_RESET);
    const int inits = app.mDisplayInits;
    app.PresentScreen(nullptr);

    EXPECT_TRUE(app.Is3DEnabled());
    EXPECT_EQ(app.mDisplayInits, inits + 1);
    std::string runtimeError;
    EXPECT_FALSE(app.FetchSettingString("Test3D\\RuntimeError", runtimeError));
    Lumo::DDImage* screen = app.mDDInterface->GetScreenDDImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(app.mWidgetManager->mImage, screen);
    EXPECT_TRUE(screen->Is3DScreen());
    Lumo::Graphics(screen).DrawImage(picture.get(), 10, 20);
    app.mCursorChanged = true;
    EXPECT_FALSE(app.DrawFrame());
    EXPECT_FALSE(app.mDisplayLost);
    EXPECT_EQ(ScreenPixel(app.mDDInterface, 10 + 5, 20 + 7), Pattern(5, 7));
}

TEST_F(DisplayWiringTest, RecoveryWaitsWhileInactiveAndNeverRunsMinimised) {
    struct Case {
        const char* name;
        bool active;
        bool windowed;
        bool minimised;
        uint32_t advanceMs;  // between the two failed presents
        int attempts;        // display set-ups for the two failures
    } cases[] = {
        {"active: every failure", true, true, false, 0, 2},
        {"inactive window: once a second", false, true, false, 500, 1},
        {"inactive window, a second later", false, true, false, 1001, 2},
        {"inactive full screen: never", false, false, false, 5000, 0},
        {"minimised: never", true, true, true, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayApp app(&mBoxes);
        app.OpenDisplay(false, c.windowed);
        app.mActive = c.active;
        app.mMinimized = c.minimised;
        const int inits = app.mDisplayInits;
        for (int failure = 0; failure < 2; ++failure) {
            app.mDDInterface->GetRenderDevice()->MarkLost();
            app.PresentScreen(nullptr);
            EXPECT_TRUE(app.mDisplayLost);
            app.mClock.Advance(c.advanceMs);
        }
        EXPECT_EQ(app.mDisplayInits - inits, c.attempts);
    }
}

TEST_F(DisplayWiringTest, GraphicsOnTheThreeDScreenTakesTheThreeDRoad) {
    DisplayApp app(&mBoxes);
    app.OpenDisplay(true);
    auto picture = MakePicture(&app, 16);
    Lumo::Graphics onScreen(app.mDDInterface->GetScreenDDImage());
    Lumo::Graphics onPicture(picture.get());
    Lumo::Graphics onNothing;
    EXPECT_TRUE(onScreen.mIs3D);
    EXPECT_FALSE(onPicture.mIs3D);
    EXPECT_FALSE(onNothing.mIs3D);
    onScreen.DrawImage(picture.get(), 30, 40);
    ASSERT_TRUE(app.mDDInterface->Redraw(nullptr));
    EXPECT_EQ(ScreenPixel(app.mDDInterface, 30 + 3, 40 + 9), Pattern(3, 9));
}

// Drawing into video memory: the screen image is marked as the video screen,
// where the pixel loops draw nothing and only blits between surfaces arrive.
TEST_F(DisplayWiringTest, DrawingToTheVideoSurfaceLetsOnlySurfaceBlitsReachTheScreen) {
    DisplayApp app(&mBoxes);
    app.OpenDisplay(false);
    app.SetDrawToVideoSurface(true);
    Lumo::DDImage* screen = app.mDDInterface->GetScreenDDImage();
    ASSERT_EQ(app.mWidgetManager->mImage, screen);
    EXPECT_TRUE(screen->mVideoScreen);
    EXPECT_TRUE(screen->mWantVideoMemory);

    screen->FillRect(Lumo::Rect(0, 0, 40, 40), Lumo::Color(0, 0, 255), 0);
    auto picture = MakePicture(&app, 16);
    ASSERT_TRUE(picture->GenerateSurface());
    screen->Blit(picture.get(), 20, 20, Lumo::Rect(0, 0, 16, 16), Lumo::Color::White, 0);
    EXPECT_EQ(ScreenPixel(app.mDDInterface, 5, 5), 0xFF000000u);
    EXPECT_EQ(ScreenPixel(app.mDDInterface, 20 + 3, 20 + 9), Pattern(3, 9));

    app.SetDrawToVideoSurface(false);
    screen = app.mDDInterface->GetScreenDDImage();
    EXPECT_FALSE(screen->mVideoScreen);
    EXPECT_FALSE(screen->mWantVideoMemory);
    screen->FillRect(Lumo::Rect(0, 0, 40, 40), Lumo::Color(0, 0, 255), 0);
    EXPECT_GE(ScreenPixel(app.mDDInterface, 5, 5), 0xFF0000F0u);  // blue, at the display's depth
}

// Alt+Enter's switch on a real (dummy-driver) window: the old window goes
// with its renderer, the pictures survive into the new display.
TEST_F(DisplayWiringTest, SwitchingScreenModesKeepsEveryPicture) {
    for (bool use3D : {false, true}) {
        SCOPED_TRACE(use3D ? "3D" : "2D");
        WindowApp app(&mBoxes);
        app.CreateMainWindow();
        ASSERT_NE(app.mMainWindow, nullptr);
        app.Switch3D(use3D, true);
        ASSERT_EQ(app.Is3DEnabled(), use3D);
        auto picture = MakePicture(&app, 16);
        {
            Lumo::Graphics g(app.mDDInterface->GetScreenDDImage());
            g.DrawImage(picture.get(), 0, 0);
        }
        ASSERT_TRUE(app.mDDInterface->Redraw(nullptr));
        // A picture whose memory copy was given up: in 3D its textures (in 2D
        // its surface) hold the only copy.
        picture->ReleaseSystemBits();

        app.ChangeWindowedMode(false);
        ASSERT_NE(app.mMainWindow, nullptr);
        EXPECT_TRUE(app.mMainWindow->IsFullScreen());
        EXPECT_EQ(app.Is3DEnabled(), use3D);
        ASSERT_EQ(app.mWidgetManager->mImage, app.mDDInterface->GetScreenDDImage());
        {
            Lumo::Graphics g(app.mWidgetManager->mImage);
            g.DrawImage(picture.get(), 100, 50);
        }
        ASSERT_TRUE(app.mDDInterface->Redraw(nullptr));
        EXPECT_EQ(ScreenPixel(app.mDDInterface, 100 + 6, 50 + 2), Pattern(6, 2));
        picture.reset();
    }
}

// A switch between window and full screen makes the main window anew: the
// video system stays up across it, so the connection to the display server
// never drops (a bare X server would reset itself) and input the system
// queued before the switch still arrives after it.
TEST_F(DisplayWiringTest, AScreenModeSwitchKeepsTheVideoSystemAndTheQueuedInput) {
    WindowApp app(&mBoxes);
    app.CreateMainWindow();
    ASSERT_NE(app.mMainWindow, nullptr);
    const Platform::WindowHandle before = app.mMainWindow->Handle();
    SDL_Event queued{};
    queued.type = SDL_USEREVENT;
    queued.user.code = 67;
    ASSERT_EQ(SDL_PushEvent(&queued), 1);

    app.ChangeWindowedMode(false);
    ASSERT_NE(app.mMainWindow, nullptr);
    EXPECT_NE(app.mMainWindow->Handle(), before);
    EXPECT_TRUE(app.mMainWindow->IsFullScreen());
    SDL_Event taken{};
    ASSERT_EQ(SDL_PeepEvents(&taken, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
    EXPECT_EQ(taken.user.code, 67);
}

// Frames go to a picture in memory only where nothing is shown anyway: a
// window of a real display whose device cannot be made fails the set-up.
TEST_F(DisplayWiringTest, OnlyAHeadlessWindowMayHaveItsFramesDrawnIntoMemory) {
    const struct {
        const char* name;
        bool headless;
        int result;
    } cases[] = {
        {"headless", true, DDInterface::RESULT_OK},
        {"real display", false, DDInterface::RESULT_DD_CREATE_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayApp app(&mBoxes);
        LumoTest::FakeWindow window;
        window.mHeadless = c.headless;
        app.mMainWindow = &window;
        app.mDDInterface = new DDInterface(&app);
        EXPECT_EQ(app.InitDisplay(), c.result);
        if (c.result != DDInterface::RESULT_OK) {
            EXPECT_EQ(app.mDDInterface->mErrorString, "DirectDrawCreateEx: DSERR_GENERIC");
        }
        app.mMainWindow = nullptr;
    }
}

// Writes the fatal box's text to the error output, where a death test sees it.
class FatalTextOnStderr : public Lumo::WindowSystem {
public:
    void PumpMessages() override {}
    int ShowMessageBox(const std::wstring& text, const std::wstring&, unsigned) override {
        std::fprintf(stderr, "%s\n", Lumo::NarrowText(text).c_str());
        return Platform::DialogAnswer::Ok;
    }
};

// A display that stays lost is tried again at the presents and, once five
// tries in a row over three seconds have failed, ends the run with the
// display's error and exit code 1 instead of drawing into nothing.
TEST_F(DisplayWiringTest, ADisplayThatStaysLostEndsTheRun) {
    const auto loseForGood = [] {
        FatalTextOnStderr boxes;
        DisplayApp app(nullptr);
        app.SetWindowSystem(&boxes);
        LumoTest::FakeWindow window;
        app.mMainWindow = &window;
        app.OpenDisplay(false);
        app.mActive = true;
        window.mHeadless = false;
        for (int present = 0; present < 100; ++present) {
            if (Platform::RenderDevice* device = app.mDDInterface->GetRenderDevice()) {
                device->MarkLost();
            }
            app.PresentScreen(nullptr);
            app.mClock.Advance(500);
        }
        std::fprintf(stderr, "still running\n");
        std::exit(0);
    };
    EXPECT_EXIT(
        loseForGood(), ::testing::ExitedWithCode(1),
        "Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL DirectDrawCreateEx: DSERR_GENERIC");
}

TEST_F(DisplayWiringTest, EveryUpdatePurgesUnusedSharedPictures) {
    DisplayApp app(&mBoxes);
    Lumo::ImageHandle handle;
    bool created = false;
    app.FindOrLoadSharedImage(handle, "!Scratch", "", created);
    ASSERT_TRUE(created);
    Lumo::DDImage* image = handle.GetDDImage();
    ASSERT_NE(image, nullptr);
    handle.Release();
    // Released, but kept until the next update; a request meanwhile reuses it.
    ASSERT_EQ(app.mSharedImageMap.size(), 1u);
    Lumo::ImageHandle again;
    app.FindOrLoadSharedImage(again, "!scratch", "", created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again.GetDDImage(), image);
    app.PerformUpdate();
    EXPECT_EQ(app.mSharedImageMap.size(), 1u);
    again.Release();
    EXPECT_EQ(app.mSharedImageMap.size(), 1u);
    app.PerformUpdate();
    EXPECT_TRUE(app.mSharedImageMap.empty());
    EXPECT_EQ(app.mMemoryImageSet.count(image), 0u);
}

TEST_F(DisplayWiringTest, PresentsAreSpacedWhileLoading) {
    for (bool loading : {false, true}) {
        SCOPED_TRACE(loading ? "loading" : "not loading");
        LumoTest::TestApp app;
        app.mAlwaysChanged = true;
        app.mLoadingStarted = loading;
        app.mLoadingCompleted = false;
        for (int step = 0; step < 20; ++step) {
            app.DrawFrame();
            app.mClock.Advance(10);
        }
        // At least max(draw time, 15) + 35 ms apart: every 50 ms here.
        EXPECT_EQ(app.mDrawCount.load(), loading ? 4 : 20);
        app.mLoadingStarted = false;
    }
}

// Where a pointer on the output lands in the picture must be where the
// picture shows that point: the display and the window fit the picture the
// same way.
TEST(DisplayPointerMapping, PointerMatchesThePictureInEveryFullScreenShape) {
    struct Case {
        const char* name;
        bool use3D;
        bool aware;
        int desktopWidth, desktopHeight;
        Lumo::Platform::IntRect shown;
    } cases[] = {
        {"2D, wide desktop: pillar box", false, false, 1680, 1050, {140, 0, 1400, 1050}},
        {"2D, wide desktop, aware: stretched", false, true, 1680, 1050, {0, 0, 1680, 1050}},
        {"3D, wide desktop: pillar box", true, false, 1680, 1050, {140, 0, 1400, 1050}},
        {"3D, wide desktop, aware: stretched", true, true, 1680, 1050, {0, 0, 1680, 1050}},
        {"2D, 5:4 desktop: letter box", false, false, 1280, 1024, {0, 32, 1280, 960}},
        {"3D, 5:4 desktop: letter box", true, false, 1280, 1024, {0, 32, 1280, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDInterface display(nullptr);
        display.GetOptions().width = 800;
        display.GetOptions().height = 600;
        display.GetOptions().colorDepth = 32;
        display.GetOptions().widescreenAware = c.aware;
        display.GetSystemProbe().desktopWidth = c.desktopWidth;
        display.GetSystemProbe().desktopHeight = c.desktopHeight;
        display.GetSystemProbe().refreshRate = 60;
        display.Set3D(c.use3D);
        ASSERT_EQ(display.SetUpDisplay(nullptr, false), DDInterface::RESULT_OK);

        // The window's own fitting of its client area, which maps its pointer.
        const Lumo::Platform::IntRect window =
            Lumo::Platform::FitPresentation(c.desktopWidth, c.desktopHeight, 800, 600, c.aware);
        EXPECT_EQ(window, c.shown);
        const Lumo::Platform::DisplayRect dest = display.OutputDestination();
        EXPECT_EQ((Lumo::Platform::IntRect{dest.x, dest.y, dest.width, dest.height}), c.shown);

        // A white picture with one red pixel at (400, 300): the output shows
        // it where the pointer maps to (400, 300). The surface road's opaque
        // fill scales by 255/256, so full channels come out as 254 there.
        const uint32_t white = c.use3D ? 0xFFFFFFu : 0xFEFEFEu;
        const uint32_t red = c.use3D ? 0xFF0000u : 0xFE0000u;
        display.GetScreenDDImage()->FillRect(Lumo::Rect(0, 0, 800, 600), Lumo::Color(255, 255, 255),
                                             0);
        display.GetScreenDDImage()->FillRect(Lumo::Rect(400, 300, 1, 1), Lumo::Color(255, 0, 0), 0);
        ASSERT_TRUE(display.Redraw(nullptr));
        std::vector<uint32_t> output;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(display.ReadOutput(output, width, height));
        ASSERT_EQ(width, c.desktopWidth);
        ASSERT_EQ(height, c.desktopHeight);
        auto at = [&](int x, int y) {
            return output[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
        };
        const Lumo::Platform::IntRect& s = c.shown;
        if (s.x > 0) {
            EXPECT_EQ(at(s.x - 1, height / 2), 0u);
        }
        if (s.y > 0) {
            EXPECT_EQ(at(width / 2, s.y - 1), 0u);
        }
        EXPECT_EQ(at(s.x, s.y), white);
        EXPECT_EQ(at(s.x + s.width - 1, s.y + s.height - 1), white);

        int redX = -1;
        int redY = -1;
        for (int y = 0; y < height && redX < 0; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y) == red) {
                    redX = x;
                    redY = y;
                    break;
                }
            }
        }
        ASSERT_GE(redX, 0);
        int displayX = redX;
        int displayY = redY;
        display.MapOutputToPicture(displayX, displayY);
        int windowX = redX;
        int windowY = redY;
        Lumo::Platform::MapOutputToLogical(window, 800, 600, windowX, windowY);
        EXPECT_EQ(displayX, 400);
        EXPECT_EQ(displayY, 300);
        EXPECT_EQ(windowX, 400);
        EXPECT_EQ(windowY, 300);
        // And the corners of what is shown are the corners of the picture.
        for (auto corner : {std::pair<int, int>{s.x, s.y},
                            std::pair<int, int>{s.x + s.width - 1, s.y + s.height - 1}}) {
            int x1 = corner.first, y1 = corner.second, x2 = corner.first, y2 = corner.second;
            display.MapOutputToPicture(x1, y1);
            Lumo::Platform::MapOutputToLogical(window, 800, 600, x2, y2);
            EXPECT_EQ(x1, x2);
            EXPECT_EQ(y1, y2);
        }
    }
}

}  // namespace
