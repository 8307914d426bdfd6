// The application on a real platform window (SDL's dummy driver): window
// placement, screen modes, and pushed SDL events travelling through the
// window procedure and the input queue to the widget tree.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "DesktopTestSupport.h"
#include "HeadlessDialogs.h"
#include "TempDir.h"
#include "app/WindowPlacement.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/instance/SingleInstance.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"

namespace {

using LumoTest::DesktopApp;
using LumoTest::PushKey;
using LumoTest::PushWindowEvent;

struct PlacementCase {
    const char* name;
    Lumo::Platform::IntRect work;
    Lumo::Platform::FrameBorders frame;
    int preferredX, preferredY;
    int x, y;
};

// An 800 x 600 client area; the stored position and the answer are the
// client area's top-left, the frame has to fit into the work area too.
TEST(WindowPlacementTest, CentresOrPullsTheStoredPositionInside) {
    const Lumo::Platform::FrameBorders none;
    const Lumo::Platform::FrameBorders titled{3, 26, 3, 3};
    // Worked for the 800 x 600 client: on 1024 x 768 the spare room is 224 by 168, so centring
    // gives x = 224 / 2 = 112 and y = 168 * 0.382 = 64.2, cut to 64. With the titled frame on {0,
    // 30, 1920, 1050} the framed size is 806 x 629, so x = (1920 - 806) / 2 + 3 = 560 and y = 30 +
    // 160 + 26 = 216, where 160 is 421 * 0.382 cut down. A position off the work area is pulled to
    // a 4 pixel margin plus the border: 4 + 3 = 7, 4 + 26 = 30, 1024 - 800 - 4 = 220, 1024 - 3 -
    // 800 - 4 = 217.
    const PlacementCase cases[] = {
        {"centred at 38.2 %", {0, 0, 1024, 768}, none, -1, -1, 112, 64},
        {"centred with its frame", {0, 30, 1920, 1050}, titled, -1, -1, 560, 216},
        {"stored position kept", {0, 0, 1024, 768}, none, 200, 100, 200, 100},
        {"stored position kept inside a frame", {0, 0, 1024, 768}, titled, 200, 100, 200, 100},
        {"off to the top left", {0, 0, 1024, 768}, none, -500, -20, 4, 4},
        {"off to the top left, the frame inside", {0, 0, 1024, 768}, titled, -500, -20, 7, 30},
        {"off to the bottom right", {0, 0, 1024, 768}, none, 5000, 5000, 220, 164},
        {"off to the bottom right, the frame inside",
         {0, 0, 1024, 768},
         titled,
         5000,
         5000,
         217,
         161},
        {"touching the right margin", {0, 0, 1024, 768}, none, 220, 100, 220, 100},
        {"one pixel over the margin", {0, 0, 1024, 768}, none, 221, 100, 220, 100},
        {"larger than the work area", {0, 0, 640, 480}, none, 10, 10, -164, -124},
    };
    // In the last row the client is larger than 640 x 480, and the answers 640 - 800 - 4 = -164
    // and 480 - 600 - 4 = -124 show that the right and bottom margins win over the top-left one.
    for (const PlacementCase& c : cases) {
        // All rows share the same two expectations, so the trace tags any failure with the row's
        // name.
        SCOPED_TRACE(c.name);
        int x = 0;
        int y = 0;
        Lumo::PlaceFramedWindow(c.work, 800, 600, c.frame, c.preferredX, c.preferredY, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// Code points 0xE9 and 0x20AC become two- and three-byte UTF-8 sequences, and the surrogate pair
// 0xD83C 0xDF4E joins into one four-byte sequence. A high surrogate followed by a non-surrogate
// turns into the three bytes of the replacement character, and the 'a' is kept after it.
TEST(WindowPlacementTest, WideTextBecomesUtf8) {
    EXPECT_EQ(Lumo::WideToUtf8(L"Fenwold - 1.00"), "Fenwold - 1.00");
    EXPECT_EQ(Lumo::WideToUtf8(std::wstring{0xE9, 0x20AC}), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Lumo::WideToUtf8(std::wstring{0xD83C, 0xDF4E}), "\xF0\x9F\x8D\x8E");
    EXPECT_EQ(Lumo::WideToUtf8(std::wstring{0xD83C, 'a'}),
              "\xEF\xBF\xBD"
              "a");
}

// Each test gets a fresh temporary home and runs with it as the working folder, so files written
// by relative name, such as the screen-saver log, land there. TearDown restores the previous
// folder.
class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        mOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(mHome.Path());
    }
    void TearDown() override { std::filesystem::current_path(mOldFolder); }

    // Pumps the events that creating the window produced and then empties the recording target's
    // log, so a test's expectations cover only the events it pushes itself.
    void Open(DesktopApp& app) {
        app.OpenMainWindow();
        ASSERT_NE(app.mMainWindow, nullptr);
        app.PumpAll();
        app.mTarget.mLog.clear();
    }

    LumoTest::TempDir mHome;
    std::filesystem::path mOldFolder;
};

TEST_F(DesktopWindowTest, TheFramedWindowIsPlacedOnTheWorkArea) {
    struct Case {
        int preferredX, preferredY;
    } cases[] = {{-1, -1}, {200, 100}, {9000, -9000}};
    // A new application per row, so each placement starts from that row's stored position and not
    // from wherever the previous row's window ended up.
    for (const Case& c : cases) {
        DesktopApp app;
        app.mPreferredX = c.preferredX;
        app.mPreferredY = c.preferredY;
        Open(app);
        // The expected position comes from the same placement function with empty frame borders,
        // so the window's reported client position must match it exactly. The width check makes
        // sure an 800 pixel client fits across the work area.
        const Lumo::Platform::IntRect work = Lumo::Platform::GetWorkArea();
        ASSERT_GT(work.width, 800);
        int expectedX = 0;
        int expectedY = 0;
        Lumo::PlaceFramedWindow(work, 800, 600, {}, c.preferredX, c.preferredY, expectedX,
                                expectedY);
        int x = 0;
        int y = 0;
        app.mMainWindow->GetClientPosition(x, y);
        EXPECT_EQ(x, expectedX);
        EXPECT_EQ(y, expectedY);
        EXPECT_EQ(app.mMainWindow->ClientWidth(), 800);
        EXPECT_EQ(app.mMainWindow->ClientHeight(), 600);
        EXPECT_FALSE(app.mMainWindow->IsFullScreen());
        EXPECT_TRUE(app.mDisplayIsWindowed);
    }
}

// The window's place is stored as its client area's, and a window switched
// back from full screen, or made by the next start, takes it again.
TEST_F(DesktopWindowTest, AWindowSwitchedBackFromFullScreenComesBackWhereItWas) {
    DesktopApp app;
    Open(app);
    // The move event is pushed by hand and pumped, and it is this event passing through the window
    // procedure that records 150,100 as the preferred position.
    app.mMainWindow->MoveClientTo(150, 100);
    PushWindowEvent(app, SDL_WINDOWEVENT_MOVED);
    app.PumpAll();
    EXPECT_EQ(app.mPreferredX, 150);
    EXPECT_EQ(app.mPreferredY, 100);
    // Three round trips check that leaving full screen restores the stored place each time. The
    // checks after the loop show that the full-screen geometry never overwrote it.
    for (int round = 0; round < 3; ++round) {
        PushKey(app, SDLK_RETURN, KMOD_LALT);
        app.PumpAll();
        ASSERT_TRUE(app.mMainWindow->IsFullScreen());
        PushKey(app, SDLK_RETURN, KMOD_LALT);
        app.PumpAll();
        ASSERT_FALSE(app.mMainWindow->IsFullScreen());
        int x = 0;
        int y = 0;
        app.mMainWindow->GetClientPosition(x, y);
        EXPECT_EQ(x, 150);
        EXPECT_EQ(y, 100);
    }
    EXPECT_EQ(app.mPreferredX, 150);
    EXPECT_EQ(app.mPreferredY, 100);
}

TEST_F(DesktopWindowTest, AltEnterSwitchesToFullScreenAndBack) {
    DesktopApp app;
    Open(app);
    // Both counters are read before the switch, and the switch must raise each of them.
    const int restores = app.mRestores;
    const int invalidations = app.mTarget.mInvalidations;

    PushKey(app, SDLK_RETURN, KMOD_LALT);
    app.PumpAll();
    EXPECT_FALSE(app.mIsWindowed);
    ASSERT_NE(app.mMainWindow, nullptr);
    EXPECT_TRUE(app.mMainWindow->IsFullScreen());
    EXPECT_FALSE(app.mDisplayIsWindowed);
    EXPECT_GT(app.mRestores, restores);
    EXPECT_GT(app.mTarget.mInvalidations, invalidations);
    // The key goes no further, and its Alt+Enter character makes no beep.
    for (const std::string& entry : app.mTarget.mLog) {
        EXPECT_NE(entry, "keydown 13");
        EXPECT_NE(entry, "char 13");
    }

    PushKey(app, SDLK_RETURN, KMOD_LALT);
    app.PumpAll();
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_FALSE(app.mMainWindow->IsFullScreen());
}

TEST_F(DesktopWindowTest, AltEnterIsIgnoredWhenWindowedWasRefused) {
    DesktopApp app;
    // Starts full screen with windowed mode refused. Alt+Enter then changes neither the mode nor
    // the restore count, and instead of being swallowed the key reaches the widgets as an ordinary
    // keydown 13.
    app.mIsWindowed = false;
    app.mWindowedRefused = true;
    Open(app);
    const int restores = app.mRestores;
    PushKey(app, SDLK_RETURN, KMOD_LALT);
    app.PumpAll();
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_EQ(app.mRestores, restores);
    ASSERT_FALSE(app.mTarget.mLog.empty());
    EXPECT_EQ(app.mTarget.mLog.front(), "keydown 13");
    // The game's options asking for a window get full screen again.
    app.ChangeWindowedMode(true);
    EXPECT_FALSE(app.mIsWindowed);
}

TEST_F(DesktopWindowTest, PushedEventsReachTheWidgetsInOrder) {
    DesktopApp app;
    Open(app);
    const Lumo::Platform::WindowHandle window = app.mMainWindow->Handle();
    // Pushes a press or release at 30,40 with SDL's click count, which is what separates a single
    // click from a double click in the log.
    auto button = [&](Uint8 which, bool down, Uint8 clicks) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window;
        event.button.button = which;
        event.button.clicks = clicks;
        event.button.x = 30;
        event.button.y = 40;
        SDL_PushEvent(&event);
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window;
    motion.motion.x = 10;
    motion.motion.y = 20;
    SDL_PushEvent(&motion);
    button(SDL_BUTTON_LEFT, true, 1);
    button(SDL_BUTTON_LEFT, false, 1);
    button(SDL_BUTTON_LEFT, true, 2);
    button(SDL_BUTTON_LEFT, false, 2);
    button(SDL_BUTTON_RIGHT, true, 1);
    button(SDL_BUTTON_RIGHT, false, 1);
    button(SDL_BUTTON_RIGHT, true, 2);
    button(SDL_BUTTON_RIGHT, false, 2);
    button(SDL_BUTTON_MIDDLE, true, 1);
    button(SDL_BUTTON_MIDDLE, false, 1);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = window;
    wheel.wheel.y = 1;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    PushKey(app, SDLK_BACKSPACE, KMOD_NONE);
    PushKey(app, SDLK_RETURN, KMOD_NONE);
    PushKey(app, SDLK_ESCAPE, KMOD_NONE);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = window;
    std::strcpy(text.text.text, "\xC3\xA9");  // Latin-1 e acute
    SDL_PushEvent(&text);
    app.PumpAll();

    // Every button event is preceded by a move to 30,40. A press logs a code from its button and
    // click count: left 1 or 2, right -1 or -2, middle 3. A release logs only the button's
    // single-click code, so the left double-click's release reads "up 30,40 1". Backspace, Return
    // and Escape each log a keydown followed by a character of the same value. The text event
    // yields the single character 233 with no keydown.
    const std::vector<std::string> expected = {
        "move 10,20",   "move 30,40", "down 30,40 1",  "move 30,40", "up 30,40 1",    "move 30,40",
        "down 30,40 2", "move 30,40", "up 30,40 1",    "move 30,40", "down 30,40 -1", "move 30,40",
        "up 30,40 -1",  "move 30,40", "down 30,40 -2", "move 30,40", "up 30,40 -1",   "move 30,40",
        "down 30,40 3", "move 30,40", "up 30,40 3",    "wheel 1",    "wheel -1",      "keydown 8",
        "char 8",       "keydown 13", "char 13",       "keydown 27", "char 27",       "char 233",
    };
    EXPECT_EQ(app.mTarget.mLog, expected);
}

TEST_F(DesktopWindowTest, PumpQueuesAndEachDispatchHandsOutOneMessage) {
    DesktopApp app;
    Open(app);
    PushKey(app, SDLK_a, KMOD_NONE);
    PushKey(app, SDLK_b, KMOD_NONE);
    PushKey(app, SDLK_c, KMOD_NONE);
    // PumpMessages only moves SDL's events into the input queue. ProcessQueuedInput hands out one
    // message per call and returns whether more are waiting, so the third call delivers 'C' yet
    // returns false.
    app.mWindows.PumpMessages();
    EXPECT_TRUE(app.mTarget.mLog.empty());
    EXPECT_TRUE(app.ProcessQueuedInput());
    // The letter keys log their virtual-key codes 65 to 67, and each produces exactly one log
    // entry here.
    EXPECT_EQ(app.mTarget.mLog, std::vector<std::string>{"keydown 65"});
    EXPECT_TRUE(app.ProcessQueuedInput());
    EXPECT_EQ(app.mTarget.mLog.size(), 2u);
    EXPECT_FALSE(app.ProcessQueuedInput());
    EXPECT_EQ(app.mTarget.mLog.back(), "keydown 67");
}

TEST_F(DesktopWindowTest, TimerTicksCoalesceAndNothingFollowsAClose) {
    DesktopApp app;
    Open(app);
    const Lumo::Platform::WindowHandle window = app.mMainWindow->Handle();
    namespace Msg = Lumo::Platform::Msg;
    // Drops whatever Open left in the queue, so the sizes below count only the messages fed in
    // here.
    app.ClearQueuedInput();
    // A second tick straight after the first is not queued again, but a tick that follows a key
    // takes its own slot, giving 3.
    app.WindowProc({window, Msg::Timer, 100, 0});
    app.WindowProc({window, Msg::Timer, 100, 0});
    EXPECT_EQ(app.mInputQueue.Size(), 1u);
    app.WindowProc({window, Msg::KeyDown, 'A', 0});
    app.WindowProc({window, Msg::Timer, 100, 0});
    EXPECT_EQ(app.mInputQueue.Size(), 3u);

    // The close is counted at once and queued as the fourth entry. The key and tick after it are
    // not queued at all, and the shutdown only happens when the loop below dispatches the close.
    app.WindowProc({window, Msg::Close, 0, 0});
    app.WindowProc({window, Msg::KeyDown, 'B', 0});
    app.WindowProc({window, Msg::Timer, 100, 0});
    EXPECT_EQ(app.mInputQueue.Size(), 4u);
    EXPECT_EQ(app.mCloseRequests, 1);
    EXPECT_FALSE(app.mShutdown);
    while (app.ProcessQueuedInput()) {
    }
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(DesktopWindowTest, AHandledCloseIsNotQueuedAndDoesNotQuit) {
    DesktopApp app;
    Open(app);
    // With mHandleClose set, the close is counted but is neither queued nor turned into a
    // shutdown. Clearing the flag makes the next close end the run.
    app.mHandleClose = true;
    PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE);
    app.PumpAll();
    EXPECT_EQ(app.mCloseRequests, 1);
    EXPECT_FALSE(app.mShutdown);
    // Input after the handled close still arrives.
    PushKey(app, SDLK_a, KMOD_NONE);
    app.PumpAll();
    EXPECT_EQ(app.mTarget.mLog.back(), "keydown 65");

    app.mHandleClose = false;
    PushWindowEvent(app, SDL_WINDOWEVENT_CLOSE);
    app.PumpAll();
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(DesktopWindowTest, ClearingTheQueueDropsWaitingInput) {
    DesktopApp app;
    Open(app);
    PushKey(app, SDLK_a, KMOD_NONE);
    PushKey(app, SDLK_b, KMOD_NONE);
    Lumo::Platform::WindowMessage message;
    // Feeding messages to WindowProc by hand queues them without dispatching, so both keys are
    // still waiting when ClearQueuedInput drops them.
    while (Lumo::Platform::PeekWindowMessage(message)) {
        app.WindowProc(message);
    }
    EXPECT_FALSE(app.mInputQueue.Empty());
    app.ClearQueuedInput();
    EXPECT_FALSE(app.ProcessQueuedInput());
    EXPECT_TRUE(app.mTarget.mLog.empty());
}

TEST_F(DesktopWindowTest, FocusLossMutesAndReleasesCaptureFocusGainUnmutes) {
    DesktopApp app;
    Open(app);
    ASSERT_TRUE(app.mActive);
    ASSERT_EQ(app.mMuteCount, 0);

    // Losing focus clears mActive, adds one mute and one automatic mute, and tells the widgets
    // first that focus was lost, then that capture was released. Gaining focus takes both counts
    // back and logs only the focus gain.
    PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
    app.PumpAll();
    EXPECT_FALSE(app.mActive);
    EXPECT_EQ(app.mMuteCount, 1);
    EXPECT_EQ(app.mAutoMuteCount, 1);
    EXPECT_EQ(app.mTarget.mLog, (std::vector<std::string>{"lostfocus", "releasecapture"}));

    app.mTarget.mLog.clear();
    PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_GAINED);
    app.PumpAll();
    EXPECT_TRUE(app.mActive);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_EQ(app.mTarget.mLog, std::vector<std::string>{"gotfocus"});
}

TEST_F(DesktopWindowTest, MinimisingMutesAndRestoringRedraws) {
    DesktopApp app;
    Open(app);
    PushWindowEvent(app, SDL_WINDOWEVENT_MINIMIZED);
    app.PumpAll();
    EXPECT_TRUE(app.mMinimized);
    EXPECT_EQ(app.mAutoMuteCount, 2);  // once for minimising, once for losing the focus
    // The invalidation count is taken while minimised. Restoring must raise it and bring the mute
    // count back to 0, undoing both automatic mutes.
    const int invalidations = app.mTarget.mInvalidations;
    PushWindowEvent(app, SDL_WINDOWEVENT_RESTORED);
    app.PumpAll();
    EXPECT_FALSE(app.mMinimized);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_GT(app.mTarget.mInvalidations, invalidations);
}

TEST_F(DesktopWindowTest, YesNoBoxesAnswerSixAndSeven) {
    // The boxes here are headless: they write "caption: text" to standard error and answer with
    // the default button. That is Yes for a plain YesNo box and No when DefaultButton2 is given.
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    DesktopApp app;
    Open(app);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.ShowMessageBox("Keep it?", "Question", Lumo::Platform::MessageBoxType::YesNo),
              Lumo::Platform::DialogAnswer::Yes);
    EXPECT_EQ(app.ShowMessageBox("Keep it?", "Question",
                                 Lumo::Platform::MessageBoxType::YesNo |
                                     Lumo::Platform::MessageBoxType::DefaultButton2),
              Lumo::Platform::DialogAnswer::No);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Question: Keep it?"), std::string::npos);
    // A box in windowed mode leaves the system-dialog flag unset.
    EXPECT_FALSE(app.mSystemDialogShowing);
}

TEST_F(DesktopWindowTest, ScreenSaverMessagesAppendTimestampedLines) {
    DesktopApp app;
    // In screen-saver mode the box call returns 1, and like the fatal error it appends a line to
    // ScrError.txt in the working folder, which SetUp made the temporary home.
    app.mScreenSaverMode = true;
    EXPECT_EQ(app.ShowMessageBox("first", "caption", Lumo::Platform::MessageBoxType::YesNo), 1);
    app.ShowFatalError("second");
    std::ifstream file("ScrError.txt");
    std::string line1;
    std::string line2;
    ASSERT_TRUE(std::getline(file, line1));
    ASSERT_TRUE(std::getline(file, line2));
    // "<text> HH:MM:SS <tick count>"
    EXPECT_EQ(line1.rfind("first ", 0), 0u);
    EXPECT_EQ(line2.rfind("second ", 0), 0u);
    ASSERT_GE(line1.size(), 16u);
    EXPECT_EQ(line1[8], ':');
    EXPECT_EQ(line1[11], ':');
}

TEST_F(DesktopWindowTest, DialogButtonsArriveAsTheApplicationsButtonIds) {
    DesktopApp app;
    // From these pairs, a second argument of 1000 adds 2000 to the first, 1001 adds 3000, and 1002
    // adds no entry at all.
    app.DialogButtonPressed(7, 1000);
    app.DialogButtonPressed(7, 1001);
    app.DialogButtonPressed(12, 1001);
    app.DialogButtonPressed(12, 1002);
    EXPECT_EQ(app.mButtons, (std::vector<int>{2007, 3007, 3012}));
}

TEST_F(DesktopWindowTest, OpeningTheSameAddressTwiceAsksTheDesktopOnce) {
    DesktopApp app;
    // Opening an address writes it to standard error. Finding the host's name at the same first
    // and last position shows that the second request, made while the first was still pending,
    // asked the desktop nothing more.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app.OpenUrlInShell("https://example.org/update", false));
    EXPECT_TRUE(app.OpenUrlInShell("https://example.org/update", false));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("example.org"), written.rfind("example.org"));
    EXPECT_TRUE(app.mUrlPending);
    // Confirming the opening clears the pending flag, and because quitAfter was false the run goes
    // on.
    app.OnUrlOpened(app.mPendingUrl);
    EXPECT_FALSE(app.mUrlPending);
    EXPECT_FALSE(app.mShutdown);

    // Anything but a web address is refused and not left pending.
    EXPECT_FALSE(app.OpenUrlInShell("file:///etc/passwd", false));
    EXPECT_FALSE(app.mUrlPending);
}

TEST_F(DesktopWindowTest, AnOpenedAddressWithQuitAfterEndsTheRunWhenFocusGoes) {
    DesktopApp app;
    Open(app);
    testing::internal::CaptureStderr();
    // With quitAfter set, the focus loss that follows the opening ends the pending state and shuts
    // the run down. The captured output is collected only to keep it out of the test log.
    ASSERT_TRUE(app.OpenUrlInShell("http://example.org/", true));
    testing::internal::GetCapturedStderr();
    PushWindowEvent(app, SDL_WINDOWEVENT_FOCUS_LOST);
    app.PumpAll();
    EXPECT_FALSE(app.mUrlPending);
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(DesktopWindowTest, ClipboardCarriesNarrowText) {
    DesktopApp app;
    Open(app);
    // Bytes above 0x7F must come back byte for byte, so the clipboard passes narrow text through
    // unconverted.
    app.PutTextOnClipboard("caf\xE9 \x80");
    EXPECT_EQ(app.TakeTextFromClipboard(), "caf\xE9 \x80");
}

TEST_F(DesktopWindowTest, ASecondStartWakesTheFirstAndExitsZero) {
    // XDG_RUNTIME_DIR points at an owner-only folder inside the temporary home, and the forked
    // child inherits the setting, so both processes see the same folder.
    const std::string runtime = (mHome / "runtime").string();
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    DesktopApp app;
    app.mProductName = "FenwoldTest";
    // The claim must succeed before the fork, so this process is the running instance the child
    // looks for.
    ASSERT_TRUE(app.ClaimSingleInstance());
    Open(app);

    LumoTest::ChildProcess child;
    const pid_t childId = child.Fork();
    ASSERT_GE(childId, 0);
    // The child reports through its exit code: 2 if it did not find an instance running, 3 if
    // signalling failed, 0 otherwise. _exit skips the atexit handlers and static destructors
    // inherited from the test process.
    if (childId == 0) {
        // The second start: it signals and leaves with exit code 0.
        Lumo::Platform::SingleInstance second("FenwoldTest");
        if (second.Acquire() != Lumo::Platform::SingleInstance::Claim::AlreadyRunning) {
            _exit(2);
        }
        _exit(second.SignalRunning() ? 0 : 3);
    }
    EXPECT_EQ(LumoTest::ExitCodeOf(child.Wait()), 0);

    // The wake-up is only counted once the parent pumps its events, and one second start gives
    // exactly one notification.
    app.PumpAll();
    EXPECT_EQ(app.mInstanceNotifies, 1);
}

}  // namespace
