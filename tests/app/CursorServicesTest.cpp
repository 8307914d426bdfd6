// The cursor services inside the application: which cursor shows for the
// cursor id, the image cursors drawn by the display at the pointer, and how
// soon a move the cursor thread reports reaches the screen (fake clock).
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "FakeWindow.h"
#include "TempDir.h"
#include "app/CursorTracker.h"
#include "platform/display/RenderDevice.h"
#include "platform/window/WindowMessages.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::DDInterface;
namespace Msg = Lumo::Platform::Msg;

constexpr uint32_t kCursorColour = 0xFF00FFu;
constexpr uint32_t kCursorPeriodMs = 10;

// A headless application whose display presents to an offscreen output.
class CursorApp : public LumoTest::TestApp {
public:
    CursorApp() {
        mWidth = 800;
        mHeight = 600;
        mColorDepth = 32;
        mDDInterface = new DDInterface(this);
        mDDInterface->GetSystemProbe().desktopBits = 32;
        mDDInterface->GetSystemProbe().refreshRate = 60;
        EXPECT_EQ(InitDisplay(), DDInterface::RESULT_OK);
        RenewScreenImage();
        mCursor = std::make_unique<Lumo::DDImage>(this);
        std::vector<uint32_t> pixels(32 * 32, 0xFF000000u | kCursorColour);
        mCursor->SetBits(pixels.data(), 32, 32, true);
    }
    ~CursorApp() override {
        mDDInterface->SetSoftCursorImage(nullptr);
        mWidgetManager->mImage = nullptr;
    }

    // The pointer arrives through the window procedure and the input queue.
    void PointerTo(int x, int y) {
        WindowProc({0, Msg::MouseMove, 0, Lumo::Platform::MakeLParam(x, y)});
    }

    // Whether the output shows the 32 x 32 cursor centred on (x, y).
    bool CursorShownAt(int x, int y) {
        std::vector<uint32_t> out;
        int width = 0;
        int height = 0;
        if (!mDDInterface->ReadOutput(out, width, height)) {
            return false;
        }
        auto at = [&](int px, int py) {
            return out[static_cast<size_t>(py) * width + px] & 0xFFFFFF;
        };
        return at(x - 16, y - 16) == kCursorColour && at(x + 15, y + 15) == kCursorColour &&
               at(x - 17, y - 17) != kCursorColour && at(x + 16, y + 16) != kCursorColour;
    }

    // Steps the loop until the clock has moved on by the given time.
    void StepFor(uint32_t milliseconds) {
        const uint32_t start = mClock.GetTimer();
        while (mClock.GetTimer() - start < milliseconds) {
            ASSERT_TRUE(ProcessStep(nullptr));
        }
    }

    // Steps until the cursor shows at (x, y); answers the fake time it took
    // (or more than the limit when it never showed).
    uint32_t StepUntilCursorShownAt(int x, int y, uint32_t limit) {
        const uint32_t start = mClock.GetTimer();
        while (mClock.GetTimer() - start <= limit) {
            EXPECT_TRUE(ProcessStep(nullptr));
            if (CursorShownAt(x, y)) {
                return mClock.GetTimer() - start;
            }
        }
        return limit + 1;
    }

    std::unique_ptr<Lumo::DDImage> mCursor;
};

// What the cursor thread does for a pointer it polled at (x, y).
void CursorThreadSees(CursorApp& app, Lumo::CursorTracker& tracker, int x, int y) {
    std::thread cursorThread([&] {
        if (tracker.Poll(*app.mDDInterface, app.mDrawCount > 0, x, y)) {
            app.RequestCursorPresent();
        }
    });
    cursorThread.join();
}

class CursorServicesTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    LumoTest::TempDir mHome;
};

TEST_F(CursorServicesTest, WhichImageTheDisplayDrawsFollowsTheCursorRules) {
    struct Case {
        const char* name;
        int cursorId;
        bool imageForId;
        bool customCursors;
        bool playing;
        bool pointerInside;
        bool crashed;
        bool softCursor;
    } cases[] = {
        {"image cursors on", 0, true, true, false, true, false, true},
        {"image cursors off", 0, true, false, false, true, false, false},
        {"id 12 always uses its image", 12, true, false, false, true, false, true},
        {"no image for the id", 3, false, true, false, true, false, false},
        {"demo playback uses the image", 1, true, false, true, true, false, true},
        {"pointer outside the window", 0, true, true, false, false, false, false},
        {"crashed", 0, true, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorApp app;
        app.mPointerInside = c.pointerInside;
        app.mCrashed = c.crashed;
        app.mPlayingDemo = c.playing;
        app.SetCustomCursorsEnabled(c.customCursors);
        if (c.imageForId) {
            app.AssignCursorImage(app.mCursor.get(), c.cursorId);
        }
        app.mCursorChanged = false;
        app.SelectCursor(c.cursorId);
        EXPECT_EQ(app.mDDInterface->mCursorImage, c.softCursor ? app.mCursor.get() : nullptr);
        app.mPlayingDemo = false;
    }
}

TEST_F(CursorServicesTest, ACustomCursorIsDrawnAtThePointerInTheNextFrame) {
    CursorApp app;
    app.mLoaded = true;
    app.ResetUpdateTimer();
    app.AssignCursorImage(app.mCursor.get(), 0);
    app.AssignCursorImage(app.mCursor.get(), 13);  // no such id: ignored
    app.SetCustomCursorsEnabled(true);
    app.StepFor(100);
    ASSERT_FALSE(app.CursorShownAt(300, 200));

    // The first pointer move brings the pointer inside: the image becomes the
    // software cursor, and the next frame draws it where the pointer is.
    app.PointerTo(300, 200);
    const int drawsBefore = app.mDrawCount;
    while (app.mDrawCount == drawsBefore) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_EQ(app.mDDInterface->mCursorImage, app.mCursor.get());
    EXPECT_TRUE(app.CursorShownAt(300, 200));

    // Switched off, the next frame shows no cursor picture.
    app.SetCustomCursorsEnabled(false);
    const int drawsWithCursor = app.mDrawCount;
    while (app.mDrawCount == drawsWithCursor) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_FALSE(app.CursorShownAt(300, 200));
}

TEST_F(CursorServicesTest, AMoveSeenByTheCursorThreadShowsWithinTwoCursorPeriods) {
    CursorApp app;
    app.mLoaded = true;
    app.ResetUpdateTimer();
    app.AssignCursorImage(app.mCursor.get(), 0);
    app.SetCustomCursorsEnabled(true);
    app.PointerTo(300, 200);
    app.StepFor(100);
    ASSERT_TRUE(app.CursorShownAt(300, 200));
    // Nothing else is drawn: the screen is static, so no present would come
    // for a second without the cursor thread's request.
    app.StepFor(100);
    const int drawsBefore = app.mDrawCount;

    Lumo::CursorTracker tracker;
    for (int move = 1; move <= 5; ++move) {
        SCOPED_TRACE(move);
        const int x = 300 + move * 37;
        const int y = 200 + move * 11;
        CursorThreadSees(app, tracker, x, y);
        EXPECT_LE(app.StepUntilCursorShownAt(x, y, 2 * kCursorPeriodMs), 2 * kCursorPeriodMs);
        app.StepFor(3 + 7 * move % 10);
    }
    EXPECT_EQ(app.mDrawCount, drawsBefore + 5);
    // The picture under the cursor is whole again where it was.
    EXPECT_FALSE(app.CursorShownAt(300, 200));
}

TEST_F(CursorServicesTest, WhileLoadingAMoveShowsWithinThePresentSpacing) {
    CursorApp app;
    app.AssignCursorImage(app.mCursor.get(), 0);
    app.SetCustomCursorsEnabled(true);
    app.PointerTo(300, 200);
    // A batch loads: presents are spaced, each one taking 15 ms.
    app.mLoadingStarted = true;
    app.mLoadingPacing = true;
    app.mPresentTakesMs = 15.0;
    app.ResetUpdateTimer();
    app.StepFor(200);
    ASSERT_TRUE(app.CursorShownAt(300, 200));

    Lumo::CursorTracker tracker;
    for (int move = 1; move <= 8; ++move) {
        SCOPED_TRACE(move);
        const int x = 300 + move * 29;
        const int y = 200 - move * 13;
        CursorThreadSees(app, tracker, x, y);
        EXPECT_LE(app.StepUntilCursorShownAt(x, y, 50), 50u);
        app.StepFor(static_cast<uint32_t>(move * 7));
    }
    app.mLoadingStarted = false;
    app.mLoadingPacing = false;
}

// While the display is lost (here: minimised, so no recovery is tried) a
// move waiting for its present must not keep the loop from sleeping.
TEST_F(CursorServicesTest, AMoveWaitingOnALostDisplayLetsTheLoopSleep) {
    CursorApp app;
    app.mLoaded = true;
    app.ResetUpdateTimer();
    app.AssignCursorImage(app.mCursor.get(), 0);
    app.SetCustomCursorsEnabled(true);
    app.PointerTo(300, 200);
    app.StepFor(50);
    app.mMinimized = true;
    app.mDDInterface->GetRenderDevice()->MarkLost();
    app.mCursorChanged = true;
    app.StepFor(20);
    ASSERT_TRUE(app.mDisplayLost);

    const uint32_t start = app.mClock.GetTimer();
    int steps = 0;
    for (; steps < 5000 && app.mClock.GetTimer() - start < 200; ++steps) {
        if (steps % 3 == 0) {
            app.RequestCursorPresent();
        }
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_GE(app.mClock.GetTimer() - start, 200u) << steps << " steps";
    app.mMinimized = false;
}

// On a desktop the desktop's own pointer shows the shapes of the table, hides
// for image cursors and in screen-saver mode, and is the arrow after a crash.
TEST_F(CursorServicesTest, TheDesktopPointerTakesTheTableShapes) {
    LumoTest::DesktopApp app;
    app.OpenMainWindow();
    ASSERT_NE(app.mMainWindow, nullptr);
    app.mPointerInside = true;

    app.SelectCursor(3);
    const Lumo::Platform::Cursor* textBeam = app.mShownPointer;
    ASSERT_NE(textBeam, nullptr);
    app.SelectCursor(1);
    const Lumo::Platform::Cursor* hand = app.mShownPointer;
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand, textBeam);
    app.SelectCursor(0);
    const Lumo::Platform::Cursor* arrow = app.mShownPointer;
    EXPECT_NE(arrow, hand);
    app.SelectCursor(40);
    EXPECT_EQ(app.mShownPointer, arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // Screen-saver mode's cursor hides the pointer.
    app.SelectCursor(Lumo::LumoAppBase::kHiddenCursorId);
    EXPECT_EQ(app.mShownPointer, nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // An image cursor hides the desktop pointer; the display draws the image.
    auto image = std::make_unique<Lumo::DDImage>(&app);
    std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
    image->SetBits(pixels.data(), 16, 16, true);
    app.AssignCursorImage(image.get(), 1);
    app.SetCustomCursorsEnabled(true);
    app.SelectCursor(1);
    EXPECT_EQ(app.mShownPointer, nullptr);
    EXPECT_EQ(app.mDDInterface->mCursorImage, image.get());

    // An override shape replaces the table's; a crash shows the arrow.
    app.SetCustomCursorsEnabled(false);
    app.mOverrideCursor = textBeam;
    app.SelectCursor(2);
    EXPECT_EQ(app.mShownPointer, textBeam);
    EXPECT_EQ(app.mDDInterface->mCursorImage, nullptr);
    app.mOverrideCursor = nullptr;
    app.mCrashed = true;
    app.ApplyCursor();
    EXPECT_EQ(app.mShownPointer, arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    app.mCrashed = false;
    app.AssignCursorImage(nullptr, 1);
}

// During a replay the recorded pointer steers the game and the display draws
// it; the real pointer only shows by its shape where it lies: "no" within the
// client area, the arrow elsewhere, also while the window holds it captured.
// Its moves change that shape and nothing the replay is told.
TEST_F(CursorServicesTest, DuringAReplayTheRealPointerShowsNoOverTheClientAreaOnly) {
    CursorApp app;
    LumoTest::FakeWindow window;
    app.mMainWindow = &window;
    app.mPointerInside = true;  // the replayed pointer is over the picture
    app.SelectCursor(4);
    const Lumo::Platform::Cursor* no = app.mShownPointer;
    app.SelectCursor(0);
    const Lumo::Platform::Cursor* arrow = app.mShownPointer;
    ASSERT_NE(no, arrow);

    app.AssignCursorImage(app.mCursor.get(), 1);
    app.mPlayingDemo = true;
    app.SelectCursor(1);
    EXPECT_EQ(app.mShownPointer, arrow);
    app.mDDInterface->mCursorX = 123;
    app.mDDInterface->mCursorY = 45;

    struct Move {
        const char* where;
        bool holdsPointer;
        bool inside;
        bool showsNo;
    };
    const Move moves[] = {
        {"over the client area", true, true, true},
        {"held by the window outside it", true, false, false},
        {"elsewhere on the desktop", false, false, false},
        {"back over the client area", true, true, true},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.where);
        window.mHoldsPointer = move.holdsPointer;
        window.mPointerInside = move.inside;
        app.WindowProc({LumoTest::FakeWindow::kHandle, Msg::MouseMove, 0,
                        Lumo::Platform::MakeLParam(400, 300)});
        while (app.ProcessQueuedInput()) {
        }
        EXPECT_EQ(app.mShownPointer, move.showsNo ? no : arrow);
        // The replay's pointer and picture stay as the recording has them.
        EXPECT_EQ(app.mDDInterface->mCursorImage, app.mCursor.get());
        EXPECT_EQ(app.mDDInterface->mCursorX, 123);
        EXPECT_EQ(app.mDDInterface->mCursorY, 45);
    }
    app.mPlayingDemo = false;
    app.mMainWindow = nullptr;
}

// The edit field's system caret is the main window's text-input place, so
// the input method's window opens where the player types.
TEST_F(CursorServicesTest, TheSystemCaretIsTheMainWindowsTextInputPlace) {
    CursorApp app;
    EXPECT_FALSE(app.UsesSystemCaret());
    app.PlaceSystemCaret(30, 40);  // no window: nothing to place
    LumoTest::FakeWindow window;
    app.mMainWindow = &window;
    EXPECT_TRUE(app.UsesSystemCaret());
    app.PlaceSystemCaret(30, 40);
    EXPECT_EQ(window.mTextInputPlaces,
              (std::vector<Lumo::Platform::IntRect>{Lumo::Platform::IntRect{30, 40, 0, 0}}));
    app.mMainWindow = nullptr;
}

}  // namespace
