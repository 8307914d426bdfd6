// The replay's "L" key: the "Marker List" dialog driven with scripted input,
// and as the replay shows it.
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_video.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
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
#include "app/MarkerListDialog.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"
#include "render/Font.h"
#include "widgets/ListBox.h"
#include "widgets/ListWidget.h"

// A namespace of its own: the Jump To Time tests of the same unity batch have
// helpers of the same names.
namespace MarkerListTests {
namespace {

using Lumo::ListBox;
using Lumo::MarkerChoice;
using Lumo::MarkerListDialog;
using LumoTest::DialogEvents::DrainMessages;
using LumoTest::DialogEvents::PushClick;
using LumoTest::DialogEvents::PushClose;
using LumoTest::DialogEvents::PushDoubleClick;
using LumoTest::DialogEvents::PushKey;
using LumoTest::DialogEvents::PushSessionEnd;
using LumoTest::DialogEvents::PushWheel;
namespace Msg = Lumo::Platform::Msg;

constexpr int kTotalUpdates = 100000;
constexpr int kPeriodMs = 10;

// count markers, 100 updates apart from update 1000 on.
std::vector<MarkerChoice> Choices(int count) {
    std::vector<Lumo::DemoMarker> markers;
    for (int i = 0; i < count; ++i) {
        markers.push_back({"m" + std::to_string(i), 1000 + 100 * i});
    }
    return Lumo::MarkerChoicesAfter(markers, 0, kTotalUpdates, kPeriodMs);
}

class MarkerListDialogTest : public ::testing::Test {
protected:
    void SetUp() override { DrainMessages(); }

    // Runs the dialog over the choices with a player script. Every script
    // ends with the close box, so a player whose input went astray cannot
    // leave the dialog waiting; after an answer the close is dropped.
    MarkerListDialog::Answer RunScripted(
        const std::vector<MarkerChoice>& choices, int& index,
        const std::function<void(MarkerListDialog&)>& script,
        const Lumo::Platform::Window* owner = nullptr,
        std::vector<Lumo::Platform::WindowMessage>* after = nullptr) {
        LumoTest::FakeClock clock;
        MarkerListDialog dialog(clock, owner, choices);
        const MarkerListDialog::Answer answer = dialog.Run(index, [&](MarkerListDialog& shown) {
            script(shown);
            PushClose(shown.Handle());
        });
        const std::vector<Lumo::Platform::WindowMessage> left = DrainMessages();
        if (after != nullptr) {
            *after = left;
        }
        return answer;
    }
};

TEST_F(MarkerListDialogTest, ShowsTheMarkersAheadInAListInItsOwnWindow) {
    const std::vector<MarkerChoice> choices = Choices(3);
    int index = -1;
    bool checked = false;
    RunScripted(choices, index, [&](MarkerListDialog& shown) {
        SDL_Window* window = SDL_GetWindowFromID(shown.Handle());
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Marker List");
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        EXPECT_EQ(width, MarkerListDialog::ClientWidth());
        EXPECT_EQ(height, MarkerListDialog::ClientHeight());
        ASSERT_EQ(shown.List().mLines.size(), 3u);
        EXPECT_EQ(shown.List().mLines[0], L"m0 (00:16:30)");
        EXPECT_EQ(shown.List().mLines[2], L"m2 (00:16:28)");
        EXPECT_EQ(shown.List().mSelectedIndex, -1);
        checked = true;
    });
    EXPECT_TRUE(checked);
    // 200 x 200 dialog units of Tahoma 8 pt; the list fills the client area
    // but for 10 pixels on every side.
    EXPECT_EQ(MarkerListDialog::ClientWidth(), 300);
    EXPECT_EQ(MarkerListDialog::ClientHeight(), 325);
    EXPECT_EQ(MarkerListDialog::ListRect(), Lumo::Rect(10, 10, 280, 305));
}

TEST_F(MarkerListDialogTest, ADoubleClickPicksAMarkerAndASingleClickOnlySelects) {
    int index = -1;
    const auto answer = RunScripted(Choices(5), index, [](MarkerListDialog& shown) {
        PushClick(shown.Handle(), shown.LineRect(1), 1);
        PushDoubleClick(shown.Handle(), shown.LineRect(3));
    });
    EXPECT_EQ(answer, MarkerListDialog::Answer::Picked);
    EXPECT_EQ(index, 3);
}

// Each way of leaving is followed by a double click on a marker, which would
// pick it had the dialog still been waiting. The end of the session (a
// logout, a termination signal) ends it as well.
TEST_F(MarkerListDialogTest, EscapeTheCloseBoxAndTheSessionsEndPickNothing) {
    const std::vector<std::pair<const char*, std::function<void(Uint32)>>> ways = {
        {"Escape", [](Uint32 window) { PushKey(window, SDLK_ESCAPE); }},
        {"close box", [](Uint32 window) { PushClose(window); }},
        {"end of the session", [](Uint32) { PushSessionEnd(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        int index = -1;
        const auto answer = RunScripted(Choices(3), index, [&leave](MarkerListDialog& shown) {
            PushClick(shown.Handle(), shown.LineRect(0), 1);
            leave(shown.Handle());
            PushDoubleClick(shown.Handle(), shown.LineRect(0));
        });
        EXPECT_EQ(answer, MarkerListDialog::Answer::Cancel);
        EXPECT_EQ(index, -1);
    }
}

// Without a wheel every marker is reached: the list box has the keyboard,
// End and the arrows move its selection and Enter picks the selected marker.
TEST_F(MarkerListDialogTest, TheKeysReachEveryMarkerAndEnterPicksTheSelectedOne) {
    const struct {
        std::vector<SDL_Keycode> keys;
        int picked;
    } cases[] = {
        {{SDLK_END, SDLK_UP, SDLK_RETURN}, 58},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 1},
        {{SDLK_END, SDLK_HOME, SDLK_PAGEDOWN, SDLK_PAGEUP, SDLK_RETURN}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        int index = -1;
        const auto answer = RunScripted(Choices(60), index, [&c](MarkerListDialog& shown) {
            for (SDL_Keycode key : c.keys) {
                PushKey(shown.Handle(), key);
            }
        });
        EXPECT_EQ(answer, MarkerListDialog::Answer::Picked);
        EXPECT_EQ(index, c.picked);
    }
}

// One notch of the wheel down and a double click where the pointer stands
// picks the marker now under the pointer: the fourth, not the first.
TEST_F(MarkerListDialogTest, ADoubleClickAfterATurnOfTheWheelPicksTheMarkerUnderThePointer) {
    int index = -1;
    const auto answer = RunScripted(Choices(60), index, [](MarkerListDialog& shown) {
        const Lumo::Rect first = shown.LineRect(0);
        PushClick(shown.Handle(), first, 1);
        PushWheel(shown.Handle(), -1);
        PushDoubleClick(shown.Handle(), first);
    });
    EXPECT_EQ(answer, MarkerListDialog::Answer::Picked);
    EXPECT_EQ(index, Lumo::ListBox::kWheelLines);
}

// A marker wider than the list gets the sideways scroll bar, across the
// widest marker and an average character more; the arrow keys scroll it to
// its end.
TEST_F(MarkerListDialogTest, AMarkerWiderThanTheListScrollsSidewaysToItsEnd) {
    const std::vector<MarkerChoice> choices = Lumo::MarkerChoicesAfter(
        {{std::string(120, 'w'), 1000}, {"short", 2000}}, 0, kTotalUpdates, kPeriodMs);
    LumoTest::FakeClock clock;
    MarkerListDialog dialog(clock, nullptr, choices);
    const Lumo::ListBox& box = dialog.Box();
    const Lumo::ListWidget& list = box.List();
    ASSERT_NE(list.mFont, nullptr);
    const int widest = list.mFont->MeasureText(list.mLines[0]);
    EXPECT_EQ(box.GetHorizontalExtent(), widest + Lumo::ListBox::AverageCharWidth(list.mFont));
    ASSERT_GT(widest, list.mWidth);
    EXPECT_TRUE(box.HorizontalBar().mVisible);
    EXPECT_FALSE(box.VerticalBar().mVisible);

    int index = -1;
    dialog.Run(index, [](MarkerListDialog& shown) {
        for (int i = 0; i < 400; ++i) {
            PushKey(shown.Handle(), SDLK_RIGHT);
        }
        PushClose(shown.Handle());
    });
    EXPECT_EQ(box.GetHorizontalScroll(), box.HorizontalBar().MaxPosition());
    // The widest marker's end, and an average character, inside the list.
    EXPECT_EQ(Lumo::ListWidget::kInset - box.GetHorizontalScroll() + box.GetHorizontalExtent(),
              list.mWidth - Lumo::ListWidget::kInset);
    DrainMessages();
}

// Thousands of markers all stand in the list; the wheel brings the last one
// into view, and no further.
TEST_F(MarkerListDialogTest, TheWheelScrollsToTheLastMarker) {
    const std::vector<MarkerChoice> choices = Choices(500);
    int index = -1;
    const auto answer = RunScripted(choices, index, [](MarkerListDialog& shown) {
        ASSERT_EQ(shown.List().mLines.size(), 500u);
        for (int turn = 0; turn < 5; ++turn) {
            PushWheel(shown.Handle(), -100);
        }
        PushWheel(shown.Handle(), 2);
        PushWheel(shown.Handle(), -2);
        // Pushed later, but the position is taken once the wheel has turned.
        const Lumo::Rect list = MarkerListDialog::ListRect();
        const int lineHeight = shown.List().LineHeight();
        ASSERT_GT(lineHeight, 0);
        const int lastLineTop = list.mY + list.mHeight - Lumo::ListWidget::kInset - lineHeight;
        PushDoubleClick(shown.Handle(), Lumo::Rect(list.mX, lastLineTop, list.mWidth, lineHeight));
    });
    EXPECT_EQ(answer, MarkerListDialog::Answer::Picked);
    EXPECT_EQ(index, 499);
}

// While the dialog is up its owner takes no input: the owner's keys and
// pointer go nowhere, and its other messages wait until the dialog has
// ended.
TEST_F(MarkerListDialogTest, TheOwnerGetsNoInput) {
    std::string error;
    auto owner = LumoTest::DialogEvents::OpenOwnerWindow(error);
    ASSERT_NE(owner, nullptr) << error;
    const Uint32 ownerId = owner->Handle();
    const Lumo::Rect pushed = LumoTest::DialogEvents::ClickAwayFromThePointer(ownerId);

    int index = -1;
    std::vector<Lumo::Platform::WindowMessage> after;
    const auto answer = RunScripted(
        Choices(3), index,
        [ownerId, pushed](MarkerListDialog& shown) {
            PushKey(ownerId, SDLK_a);
            PushDoubleClick(ownerId, pushed);
            PushWheel(ownerId, 1);
            PushDoubleClick(shown.Handle(), shown.LineRect(2));
        },
        owner.get(), &after);
    EXPECT_EQ(answer, MarkerListDialog::Answer::Picked);
    EXPECT_EQ(index, 2);
    // A desktop moves the pointer over the owner of its own once the dialog
    // hides, to where it rests; the pushed moves, keys, buttons and the wheel
    // never reach the owner.
    for (const Lumo::Platform::WindowMessage& message : after) {
        const bool desktopMove = message.message == Msg::MouseMove &&
                                 !LumoTest::DialogEvents::IsPushedMove(message, pushed);
        EXPECT_FALSE(message.window == ownerId && message.message >= Msg::KeyDown &&
                     message.message <= Msg::MouseWheel && !desktopMove)
            << "input message " << message.message << " reached the owner";
    }
}

// The end of the session ends the program, not only the dialog: once the
// dialog has ended unanswered the program's loop finds it in the queue, with
// an owner and with no other window open.
TEST_F(MarkerListDialogTest, TheEndOfTheSessionIsLeftForTheProgram) {
    auto endsLeft = [this](const Lumo::Platform::Window* owner) {
        int index = -1;
        std::vector<Lumo::Platform::WindowMessage> after;
        const auto answer = RunScripted(
            Choices(3), index, [](MarkerListDialog&) { PushSessionEnd(); }, owner, &after);
        EXPECT_EQ(answer, MarkerListDialog::Answer::Cancel);
        int ends = 0;
        for (const Lumo::Platform::WindowMessage& message : after) {
            ends += message.message == Msg::EndSession ? 1 : 0;
        }
        return ends;
    };
    EXPECT_GE(endsLeft(nullptr), 1) << "without an owner";

    std::string error;
    auto owner = LumoTest::DialogEvents::OpenOwnerWindow(error);
    ASSERT_NE(owner, nullptr) << error;
    EXPECT_GE(endsLeft(owner.get()), 1) << "with an owner";
}

// Headless the dialog is answered as a message box is: its caption and the
// markers on standard error, and cancelled.
TEST(MarkerListHeadlessTest, TheMarkersArePrintedAndNothingIsPicked) {
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    LumoTest::FakeClock clock;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Lumo::AskMarker(clock, nullptr, Choices(2), nullptr), MarkerListDialog::kCancelled);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Marker List: m0 (00:16:30); m1 (00:16:29)\n");
}

// ---- The dialog as the replay shows it on a desktop (an X server) ----

class ScriptedMarkerApp : public LumoTest::TestApp {
public:
    void OnMarkerListDialogShown(MarkerListDialog& dialog) override {
        if (mPlayer) {
            mPlayer(dialog);
        }
    }
    std::function<void(MarkerListDialog&)> mPlayer;
};

class MarkerListDialogAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LumoTest::X11TestWanted()) {
            GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
        }
        DrainMessages();
        mApp = std::make_unique<ScriptedMarkerApp>();
        mApp->mPlayingDemo = true;
        mApp->mDemo.mTotalUpdates = kTotalUpdates;
        mApp->mDemo.mMarkers = {{"early", 100}, {"boss", 5000}, {"late", 96400}};
        mApp->mUpdateCount = 500;
        mApp->mUpdatePeriod = kPeriodMs;
        mApp->mDemoJumpTarget = 0;
        mTarget.mHeldButtons = 1;
        mApp->SetInputTarget(&mTarget);
    }
    void TearDown() override {
        if (mApp) {
            mApp->SetInputTarget(nullptr);
            mApp->mPlayingDemo = false;
        }
    }

    int mUpdate = 0;
    LumoTest::ResetWatchingTarget mTarget{mUpdate};
    std::unique_ptr<ScriptedMarkerApp> mApp;
};

TEST_F(MarkerListDialogAppTest, ADoubleClickedMarkerIsJumpedToAndTheGameHearsNothing) {
    mApp->mPlayer = [](MarkerListDialog& dialog) {
        ASSERT_EQ(dialog.List().mLines.size(), 2u);
        EXPECT_EQ(dialog.List().mLines[1], L"late (00:00:36)");
        PushDoubleClick(dialog.Handle(), dialog.LineRect(1));
        PushClose(dialog.Handle());
    };
    EXPECT_TRUE(mApp->HandlePlaybackKey('L'));
    EXPECT_EQ(mApp->mDemoJumpTarget, 96400);
    EXPECT_EQ(mTarget.mLog, std::vector<std::string>{});
}

TEST_F(MarkerListDialogAppTest, CancelLeavesTheTargetAndTheGameHearsNothing) {
    mApp->mPlayer = [](MarkerListDialog& dialog) {
        PushDoubleClick(dialog.Handle(), Lumo::Rect(0, 0, 4, 4));
        PushKey(dialog.Handle(), SDLK_ESCAPE);
        PushDoubleClick(dialog.Handle(), dialog.LineRect(1));
        PushClose(dialog.Handle());
    };
    EXPECT_TRUE(mApp->HandlePlaybackKey('l'));
    EXPECT_EQ(mApp->mDemoJumpTarget, 0);
    EXPECT_EQ(mTarget.mLog, std::vector<std::string>{});
}

// The player's own keys, wheel and pointer, through the X server: without a
// wheel End and Enter reach the last of sixty markers; one notch of the
// wheel and a double click where the pointer stands pick the fourth.
TEST_F(MarkerListDialogAppTest, RealKeysWheelAndPointerPickMarkers) {
    ASSERT_EQ(LumoTest::RunCommand("command -v xdotool >/dev/null"), 0) << "xdotool is needed";
    // The dialog waits in real time for the X server's input.
    mApp->SetClock(&Lumo::GetSystemAppClock());
    mApp->mDemo.mMarkers.clear();
    for (int i = 0; i < 60; ++i) {
        mApp->mDemo.mMarkers.push_back({"m" + std::to_string(i), 1000 + 100 * i});
    }
    const std::string find = LumoTest::DialogEvents::FindMappedDialog("Marker List");
    const struct {
        const char* name;
        std::function<std::string(const MarkerListDialog&)> script;
        int marker;
    } players[] = {
        {"End and Enter",
         [&find](const MarkerListDialog&) {
             // Enter as a command of its own, to the dialog given the
             // keyboard again: the dialog it ends is gone when its release
             // comes.
             return find + "windowfocus --sync %1 key End && " + find +
                    "windowfocus --sync %1 && xdotool key Return";
         },
         59},
        {"the wheel and a double click",
         [&find](const MarkerListDialog& dialog) {
             const Lumo::Rect first = dialog.LineRect(0);
             return find + "mousemove --sync --window %1 " +
                    std::to_string(first.mX + first.mWidth / 2) + " " +
                    std::to_string(first.mY + first.mHeight / 2) +
                    " click 5 sleep 0.3 click --repeat 2 --delay 80 1";
         },
         ListBox::kWheelLines},
    };
    for (const auto& player : players) {
        SCOPED_TRACE(player.name);
        // A player that never reaches the window does not leave the dialog
        // waiting: its time bound closes it.
        LumoTest::DialogEvents::DesktopPlayer hand;
        mApp->mDemoJumpTarget = 0;
        mApp->mPlayer = [&](MarkerListDialog& dialog) {
            hand.Play(player.script(dialog), dialog.Handle());
        };
        EXPECT_TRUE(mApp->HandlePlaybackKey('L'));
        EXPECT_TRUE(hand.Finished());
        EXPECT_EQ(mApp->mDemoJumpTarget, 1000 + 100 * player.marker);
        EXPECT_EQ(mTarget.mLog, std::vector<std::string>{});
        DrainMessages();
    }
}

}  // namespace
}  // namespace MarkerListTests
