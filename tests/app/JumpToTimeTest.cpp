// The replay's "J" key: the typed time, its jump target, the stored
// DemoJumpTime, and the "Jump To Time" dialog driven with scripted input.
#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <SDL_video.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "DialogWindowEvents.h"
#include "HeadlessDialogs.h"
#include "InputLogTarget.h"
#include "TempDir.h"
#include "X11Tests.h"
#include "app/AppClock.h"
#include "app/DemoControls.h"
#include "app/JumpToTimeDialog.h"
#include "platform/settings/SettingsStore.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"

namespace {

using Lumo::JumpToTimeDialog;
using LumoTest::DialogEvents::DrainMessages;
using LumoTest::DialogEvents::PushClick;
using LumoTest::DialogEvents::PushClose;
using LumoTest::DialogEvents::PushKey;
using LumoTest::DialogEvents::PushSessionEnd;
using LumoTest::DialogEvents::PushText;
namespace Msg = Lumo::Platform::Msg;

constexpr char kKey[] = "Test\\JumpToTime";
constexpr int kTotalUpdates = 100000;
constexpr int kPeriodMs = 10;

TEST(DemoJumpTimeTest, TypedTimesGiveTheirJumpTargets) {
    struct Case {
        const char* text;
        int period;
        int target;
    };
    const Case cases[] = {
        // One minute thirty before the end lands 91 seconds before it.
        {"1:30", kPeriodMs, kTotalUpdates - 9100},
        {"90", kPeriodMs, kTotalUpdates - 9100},
        {"0:01:30", kPeriodMs, kTotalUpdates - 9100},
        {"0:00:05", kPeriodMs, kTotalUpdates - 600},
        {"1:00:00", 100, kTotalUpdates - 36010},
        // Nothing, or no numbers, is zero seconds: one second before the end.
        {"", kPeriodMs, kTotalUpdates - 100},
        {"a:b", kPeriodMs, kTotalUpdates - 100},
        // The division is an integer one.
        {"1", 30, kTotalUpdates - 66},
        // Longer than the demo: its start, never before it.
        {"0:16:40", kPeriodMs, 0},
        {"2:00:00", kPeriodMs, 0},
        {"99999999999999999999", kPeriodMs, 0},
        {"1:99999999999999999999", kPeriodMs, 0},
        {"999999:999999:999999", 1, 0},
        // A negative time lies after the end, as far as an update number goes.
        {"-99999999999999999999", 1, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.period) + " ms");
        EXPECT_EQ(Lumo::JumpTargetForTime(c.text, kTotalUpdates, c.period), c.target);
    }
}

// An application whose "Jump To Time" dialog gets its player's input from
// the test.
class ScriptedJumpApp : public LumoTest::TestApp {
public:
    void OnJumpToTimeDialogShown(JumpToTimeDialog& dialog) override {
        if (mPlayer) {
            mPlayer(dialog);
        }
    }
    std::function<void(JumpToTimeDialog&)> mPlayer;
};

// An application replaying a demo of kTotalUpdates updates, its settings in
// a home of its own.
class JumpKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        mApp = std::make_unique<ScriptedJumpApp>();
        mApp->mRegKey = kKey;
        mApp->mPlayingDemo = true;
        mApp->mDemo.mTotalUpdates = kTotalUpdates;
        mApp->mUpdatePeriod = kPeriodMs;
        mApp->mDemoJumpTarget = 0;
        mApp->SetInputTarget(&mTarget);
    }
    void TearDown() override {
        // A skipped test made no application.
        if (mApp) {
            mApp->SetInputTarget(nullptr);
            mApp->mPlayingDemo = false;
        }
    }

    std::string StoredJumpTime() {
        std::string failed;
        EXPECT_TRUE(Lumo::Platform::SettingsStore::FlushPendingWrites(failed)) << failed;
        std::string text;
        Lumo::Platform::SettingsStore::ForCurrentUser().ReadString(kKey, "DemoJumpTime", text);
        return text;
    }

    LumoTest::TempDir mHome;
    int mUpdate = 0;
    LumoTest::ResetWatchingTarget mTarget{mUpdate};
    std::unique_ptr<ScriptedJumpApp> mApp;
};

// Headless the dialog is answered as a message box is: its caption and text
// on standard error, and its default button, Ok, takes the stored time.
TEST_F(JumpKeyTest, HeadlessTheStoredTimeIsTakenAsIfOkWerePressed) {
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    Lumo::Platform::SettingsStore::ForCurrentUser().WriteString(kKey, "DemoJumpTime", "1:30");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(mApp->HandlePlaybackKey('j'));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Jump To Time: 1:30\n");
    EXPECT_EQ(mApp->mDemoJumpTarget, kTotalUpdates - 9100);
    EXPECT_EQ(StoredJumpTime(), "1:30");
    // Nothing reached the replayed game's widgets.
    EXPECT_TRUE(mTarget.mLog.empty());
}

// The stored text is read and written straight in the store, outside the
// demo (which holds no record for it), and kept to 500 characters.
TEST_F(JumpKeyTest, TheTimeIsStoredAsDemoJumpTimeOutsideTheDemo) {
    mApp->ApplyJumpTime("0:00:05");
    EXPECT_EQ(mApp->mDemoJumpTarget, kTotalUpdates - 600);
    EXPECT_EQ(StoredJumpTime(), "0:00:05");
    std::string read;
    EXPECT_TRUE(mApp->ReadDemoJumpTime(read));
    EXPECT_EQ(read, "0:00:05");

    const std::string longText = "0:0:" + std::string(600, '0') + "5";
    mApp->ApplyJumpTime(longText);
    EXPECT_EQ(StoredJumpTime(), longText.substr(0, 500));
    // Only the kept text counts: its last digit was cut off.
    EXPECT_EQ(mApp->mDemoJumpTarget, kTotalUpdates - 100);
    EXPECT_TRUE(mApp->mDemo.Exhausted());
}

// ---- The dialog itself, driven by the events a player makes ----

// Runs the dialog over the stored text with a player script. Every script
// ends with the close box, so a player whose input went astray cannot leave
// the dialog waiting; after an answer the close is dropped with the rest.
// What the queue holds afterwards goes to after when given.
JumpToTimeDialog::Answer RunScripted(std::string& text, const std::function<void(Uint32)>& script,
                                     const Lumo::Platform::Window* owner = nullptr,
                                     std::vector<Lumo::Platform::WindowMessage>* after = nullptr) {
    LumoTest::FakeClock clock;
    JumpToTimeDialog dialog(clock, owner, text);
    const JumpToTimeDialog::Answer answer = dialog.Run(text, [&](JumpToTimeDialog& shown) {
        script(shown.Handle());
        PushClose(shown.Handle());
    });
    const std::vector<Lumo::Platform::WindowMessage> left = DrainMessages();
    if (after != nullptr) {
        *after = left;
    }
    return answer;
}

class JumpToTimeDialogTest : public ::testing::Test {
protected:
    void SetUp() override { DrainMessages(); }
};

TEST_F(JumpToTimeDialogTest, ShowsTheStoredTimeSelectedInItsOwnWindow) {
    LumoTest::FakeClock clock;
    JumpToTimeDialog dialog(clock, nullptr, "0:10");
    ASSERT_NE(dialog.Handle(), 0u);
    std::string text = "0:10";
    bool checked = false;
    dialog.Run(text, [&](JumpToTimeDialog& shown) {
        SDL_Window* window = SDL_GetWindowFromID(shown.Handle());
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Jump To Time");
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        EXPECT_EQ(width, JumpToTimeDialog::ClientWidth());
        EXPECT_EQ(height, JumpToTimeDialog::ClientHeight());
        EXPECT_EQ(shown.Field().mText, L"0:10");
        EXPECT_EQ(shown.Field().mAnchor, 0);
        EXPECT_EQ(shown.Field().mCursor, 4);
        EXPECT_TRUE(shown.Field().mHasFocus);
        checked = true;
        PushClose(shown.Handle());
    });
    EXPECT_TRUE(checked);
    // 200 x 50 dialog units of Tahoma 8 pt; the parts inside the window.
    EXPECT_EQ(JumpToTimeDialog::ClientWidth(), 300);
    EXPECT_EQ(JumpToTimeDialog::ClientHeight(), 81);
    EXPECT_EQ(JumpToTimeDialog::EditRect(), Lumo::Rect(8, 8, 285, 24));
    EXPECT_EQ(JumpToTimeDialog::OkRect(), Lumo::Rect(45, 41, 90, 24));
    EXPECT_EQ(JumpToTimeDialog::CancelRect(), Lumo::Rect(150, 41, 90, 24));
}

TEST_F(JumpToTimeDialogTest, TypedTimeReplacesTheSelectionAndEnterAnswersOk) {
    std::string text = "0:10";
    const auto answer = RunScripted(text, [](Uint32 window) {
        PushText(window, "1:3");
        PushText(window, "5");
        PushKey(window, SDLK_BACKSPACE);
        PushText(window, "0");
        PushKey(window, SDLK_RETURN);
    });
    EXPECT_EQ(answer, JumpToTimeDialog::Answer::Ok);
    EXPECT_EQ(text, "1:30");
}

TEST_F(JumpToTimeDialogTest, ClickingOkTakesTheFieldAsItStands) {
    std::string text = "0:00:05";
    const auto answer =
        RunScripted(text, [](Uint32 window) { PushClick(window, JumpToTimeDialog::OkRect()); });
    EXPECT_EQ(answer, JumpToTimeDialog::Answer::Ok);
    EXPECT_EQ(text, "0:00:05");
}

// Each way of leaving is followed by Enter, which would answer Ok had the
// dialog still been waiting. The end of the session (a logout, a termination
// signal) ends it as well.
TEST_F(JumpToTimeDialogTest, CancelEscapeTheCloseBoxAndTheSessionsEndChangeNothing) {
    const std::vector<std::pair<const char*, std::function<void(Uint32)>>> ways = {
        {"Cancel", [](Uint32 window) { PushClick(window, JumpToTimeDialog::CancelRect()); }},
        {"Escape", [](Uint32 window) { PushKey(window, SDLK_ESCAPE); }},
        {"close box", [](Uint32 window) { PushClose(window); }},
        {"Alt+F4",
         [](Uint32 window) {
             SDL_Event event{};
             event.type = SDL_KEYDOWN;
             event.key.windowID = window;
             event.key.state = SDL_PRESSED;
             event.key.keysym.sym = SDLK_F4;
             event.key.keysym.scancode = SDL_SCANCODE_F4;
             event.key.keysym.mod = KMOD_LALT;
             SDL_PushEvent(&event);
         }},
        {"end of the session", [](Uint32) { PushSessionEnd(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        std::string text = "1:30";
        const auto answer = RunScripted(text, [&leave](Uint32 window) {
            PushText(window, "9");
            leave(window);
            PushKey(window, SDLK_RETURN);
        });
        EXPECT_EQ(answer, JumpToTimeDialog::Answer::Cancel);
        EXPECT_EQ(text, "1:30");
    }
}

TEST_F(JumpToTimeDialogTest, TheFieldTakesAtMost500Characters) {
    std::string text = "";
    const auto answer = RunScripted(text, [](Uint32 window) {
        const std::string chunk(30, '1');
        for (int i = 0; i < 20; ++i) {
            PushText(window, chunk.c_str());
        }
        PushKey(window, SDLK_RETURN);
    });
    EXPECT_EQ(answer, JumpToTimeDialog::Answer::Ok);
    EXPECT_EQ(text, std::string(500, '1'));
}

// While the dialog is up its owner takes no input: the owner's keys and
// pointer go nowhere, and its other messages wait, in order, until the
// dialog has ended. This holds wherever the desktop's pointer rests.
TEST_F(JumpToTimeDialogTest, TheOwnerGetsNoInputAndItsOtherMessagesWait) {
    std::string error;
    auto owner = LumoTest::DialogEvents::OpenOwnerWindow(error);
    ASSERT_NE(owner, nullptr) << error;
    const Uint32 ownerId = owner->Handle();
    const Lumo::Rect pushed = LumoTest::DialogEvents::ClickAwayFromThePointer(ownerId);

    std::string text = "0:10";
    std::vector<Lumo::Platform::WindowMessage> after;
    const auto answer = RunScripted(
        text,
        [ownerId, pushed](Uint32 window) {
            PushText(ownerId, "p");
            PushKey(ownerId, SDLK_n);
            PushClick(ownerId, pushed);
            PushClose(ownerId);
            SDL_Event moved{};
            moved.type = SDL_WINDOWEVENT;
            moved.window.windowID = ownerId;
            moved.window.event = SDL_WINDOWEVENT_MOVED;
            SDL_PushEvent(&moved);
            PushText(window, "7");
            PushKey(window, SDLK_RETURN);
        },
        owner.get(), &after);
    EXPECT_EQ(answer, JumpToTimeDialog::Answer::Ok);
    EXPECT_EQ(text, "7");
    // A desktop adds messages of its own (activation, paints, the pointer
    // moved over the owner once the dialog hides); the pushed close and move
    // come out in their order, and none of the pushed input.
    std::vector<uint32_t> closeAndMove;
    for (const Lumo::Platform::WindowMessage& message : after) {
        if (message.window != ownerId) {
            continue;
        }
        const bool desktopMove = message.message == Msg::MouseMove &&
                                 !LumoTest::DialogEvents::IsPushedMove(message, pushed);
        EXPECT_FALSE(message.message >= Msg::KeyDown && message.message <= Msg::MouseWheel &&
                     !desktopMove)
            << "input message " << message.message << " reached the owner";
        if (message.message == Msg::Close || message.message == Msg::Move) {
            closeAndMove.push_back(message.message);
        }
    }
    ASSERT_FALSE(closeAndMove.empty());
    EXPECT_EQ(closeAndMove.front(), Msg::Close);
    EXPECT_EQ(closeAndMove.back(), Msg::Move);
}

}  // namespace

namespace {

// ---- The dialog as the replay shows it on a desktop (an X server) ----

class JumpToTimeDialogAppTest : public JumpKeyTest {
protected:
    void SetUp() override {
        if (!LumoTest::X11TestWanted()) {
            GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
        }
        JumpKeyTest::SetUp();
        DrainMessages();
        Lumo::Platform::SettingsStore::ForCurrentUser().WriteString(kKey, "DemoJumpTime", "0:10");
        mApp->mDemoJumpTarget = 1234;
    }
};

TEST_F(JumpToTimeDialogAppTest, TheTypedTimeIsStoredAndJumpedToAndTheGameHearsNothing) {
    mApp->mPlayer = [](JumpToTimeDialog& dialog) {
        EXPECT_EQ(dialog.Field().mText, L"0:10");
        PushText(dialog.Handle(), "1:30");
        PushClick(dialog.Handle(), JumpToTimeDialog::OkRect());
        PushClose(dialog.Handle());
    };
    EXPECT_TRUE(mApp->HandlePlaybackKey('J'));
    EXPECT_EQ(mApp->mDemoJumpTarget, kTotalUpdates - 9100);
    EXPECT_EQ(StoredJumpTime(), "1:30");
    EXPECT_EQ(mTarget.mLog, std::vector<std::string>{});
}

TEST_F(JumpToTimeDialogAppTest, CancelLeavesTheTargetAndTheStoredTime) {
    mApp->mPlayer = [](JumpToTimeDialog& dialog) {
        PushText(dialog.Handle(), "1:30");
        PushClick(dialog.Handle(), JumpToTimeDialog::CancelRect());
        PushClose(dialog.Handle());
    };
    EXPECT_TRUE(mApp->HandlePlaybackKey('j'));
    EXPECT_EQ(mApp->mDemoJumpTarget, 1234);
    EXPECT_EQ(StoredJumpTime(), "0:10");
    EXPECT_EQ(mTarget.mLog, std::vector<std::string>{});
}

// The player's own keys and pointer, through the X server: the dialog is
// found among this process's mapped windows by its caption, given the
// keyboard and typed into, then found again and its "Ok" clicked.
TEST_F(JumpToTimeDialogAppTest, RealKeysAndPointerAnswerTheDialog) {
    ASSERT_EQ(LumoTest::RunCommand("command -v xdotool >/dev/null"), 0) << "xdotool is needed";
    // The dialog waits in real time for the X server's input.
    mApp->SetClock(&Lumo::GetSystemAppClock());
    // A player that never reaches the window does not leave the dialog
    // waiting: its time bound closes it.
    LumoTest::DialogEvents::DesktopPlayer player;
    mApp->mPlayer = [&](JumpToTimeDialog& dialog) {
        const Lumo::Rect ok = JumpToTimeDialog::OkRect();
        // "type" takes every word after it as text: the click is a command
        // of its own.
        const std::string find = LumoTest::DialogEvents::FindMappedDialog("Jump To Time");
        const std::string script = find + "windowfocus --sync %1 type --delay 30 '1:30' && " +
                                   find + "mousemove --window %1 " +
                                   std::to_string(ok.mX + ok.mWidth / 2) + " " +
                                   std::to_string(ok.mY + ok.mHeight / 2) + " click 1";
        player.Play(script, dialog.Handle());
    };
    EXPECT_TRUE(mApp->HandlePlaybackKey('j'));
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(mApp->mDemoJumpTarget, kTotalUpdates - 9100);
    EXPECT_EQ(StoredJumpTime(), "1:30");
    EXPECT_EQ(mTarget.mLog, std::vector<std::string>{});
}

}  // namespace
