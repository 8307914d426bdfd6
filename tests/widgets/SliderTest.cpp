/*
 * Checks a 200 x 20 slider that takes a 30 x 10 track picture and a 20 x 16 thumb picture from the
 * stock resources when it is built. The tests cover where the thumb lands for a value, how the
 * track picture is cut into three cells and tiled, and what presses and drags do to the value, the
 * pointer cursor and the listener. Drawing is checked through the blits the screen image records.
 * Input goes through the widget manager, so the slider gets the same calls a live tree gives it.
 */
#include <gtest/gtest.h>

#include "StockWidgetSupport.h"
#include "WidgetTestSupport.h"
#include "widgets/Slider.h"
#include "widgets/SliderListener.h"

using Lumo::Rect;
using Lumo::Slider;
using Log = std::vector<std::string>;

namespace {

// Turns each listener call into one line, with the value in six decimals as std::to_string writes
// it, so a test can compare the whole call sequence at once.
class RecordingSliderListener : public Lumo::SliderListener {
public:
    void SliderMoved(int id, double value) override {
        mLog.push_back("moved " + std::to_string(id) + " " + std::to_string(value));
    }
    void SliderDragEnded(int id) override { mLog.push_back("ended " + std::to_string(id)); }
    Log mLog;
};

// A slider 200 x 20 at (100, 100) with a 30 x 10 track (cells of 10) and a
// 20 x 16 thumb.
struct SliderFixture : testing::Test {
    // Pointing the manager at the recording screen is what makes RedrawDirty draw into it; id 3
    // appears in every logged line.
    SliderFixture() {
        WidgetTest::SizeManager(manager);
        manager.mImage = &screen;
        slider.mId = 3;
        slider.Resize(100, 100, 200, 20);
        manager.AddChild(&slider);
    }
    ~SliderFixture() override { manager.RemoveChild(&slider); }

    // Invalidating first makes each call redraw the slider even when nothing changed, and clearing
    // first leaves only this pass's blits.
    std::vector<WidgetTest::FillRecordingImage::BlitCall> Redraw() {
        screen.mBlits.clear();
        slider.Invalidate();
        manager.RedrawDirty();
        return screen.mBlits;
    }
    // x is relative to the slider's left edge; the pointer is moved there before the press, on the
    // slider's middle row at y 110.
    void Press(int x, int code = 1) {
        manager.MouseMove(100 + x, 110);
        manager.MouseDown(100 + x, 110, code);
    }

    WidgetTest::FillRecordingImage track{30, 10};
    WidgetTest::FillRecordingImage thumb{20, 16};
    // Declared before the slider, so the scope is already in force when the slider is built and
    // takes these two pictures.
    WidgetTest::StockResourcesScope resources{[this] {
        Lumo::StockResources r;
        r.mTrack = &track;
        r.mThumb = &thumb;
        return r;
    }()};
    WidgetTest::RecordingHost host;
    Lumo::WidgetManager manager{&host};
    WidgetTest::FillRecordingImage screen{800, 600};
    RecordingSliderListener listener;
    Slider slider{&listener};
};

}  // namespace

// The slider holds the very track and thumb pointers the scope supplied; an id never set reads -1.
TEST_F(SliderFixture, TakesTheCatalogPictures) {
    EXPECT_EQ(slider.mTrackImage, &track);
    EXPECT_EQ(slider.mThumbImage, &thumb);
    EXPECT_EQ(Slider(nullptr).mId, -1);
}

// The thumb's free length is 200 - 20 = 180, so 0.5 puts it at 90 and 0.333 at 59.94, cut to 59;
// values below 0 or above 1 are held at the ends. Across, it is centred at (20 - 16) / 2 = 2.
// Setting a value from code tells the listener nothing.
TEST_F(SliderFixture, ThumbSitsAtItsValueAlongTheFreeLength) {
    const struct {
        double value;
        int x;
    } cases[] = {{0.5, 90}, {0.0, 0}, {1.0, 180}, {0.333, 59}, {-1.0, 0}, {7.0, 180}};
    for (const auto& c : cases) {
        slider.SetValue(c.value);
        const auto blits = Redraw();
        ASSERT_FALSE(blits.empty());
        EXPECT_EQ(blits.back().mX, 100 + c.x) << c.value;
        EXPECT_EQ(blits.back().mY, 100 + 2) << c.value;
        EXPECT_EQ(blits.back().mSource, Rect(0, 0, 20, 16));
    }
    EXPECT_TRUE(listener.mLog.empty());
}

TEST_F(SliderFixture, TrackIsCutIntoThirdsWithTheMiddleRepeated) {
    const auto blits = Redraw();
    // Left cell, (200 - 10 - 1) / 10 = 18 middle cells, right cell, thumb.
    ASSERT_EQ(blits.size(), 1u + 18u + 1u + 1u);
    EXPECT_EQ(blits[0].mX, 100);
    // The track is centred across the slider: 100 + (20 - 10) / 2 = 105.
    EXPECT_EQ(blits[0].mY, 105);
    EXPECT_EQ(blits[0].mSource, Rect(0, 0, 10, 10));
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(blits[i].mX, 100 + i * 10) << i;
        EXPECT_EQ(blits[i].mSource, Rect(10, 0, 10, 10)) << i;
    }
    // The right cell sits flush with the slider's end at 200 - 10 = 190, just after the 18th
    // middle cell at 180.
    EXPECT_EQ(blits[19].mX, 100 + 190);
    EXPECT_EQ(blits[19].mSource, Rect(20, 0, 10, 10));
}

// A 10 x 30 track picture makes the cells stack downward. The free length becomes 100 - 16 = 84,
// so 0.5 puts the thumb 42 down; across, it sits at (20 - 20) / 2 = 0.
TEST_F(SliderFixture, VerticalSliderStacksTheTrackAndMovesTheThumbDown) {
    WidgetTest::FillRecordingImage upright(10, 30);
    slider.mTrackImage = &upright;
    slider.mHorizontal = false;
    slider.Resize(100, 100, 20, 100);
    slider.SetValue(0.5);
    const auto blits = Redraw();
    // Top cell, (100 - 10 - 1) / 10 = 8 middle cells, bottom cell, thumb.
    ASSERT_EQ(blits.size(), 11u);
    EXPECT_EQ(blits[1].mY, 110);
    EXPECT_EQ(blits[1].mSource, Rect(0, 10, 10, 10));
    EXPECT_EQ(blits[9].mY, 190);
    EXPECT_EQ(blits[9].mSource, Rect(0, 20, 10, 10));
    EXPECT_EQ(blits[10].mX, 100 + 0);
    EXPECT_EQ(blits[10].mY, 100 + (100 - 16) / 2);
}

// At 0.5 the thumb covers x 90 to 109, so a press at 150 is off it. The press sets the value to
// 150 / 200 = 0.75 of the whole width, not of the free length, and starts no drag. The listener
// hears the move only at the release, followed by the end.
TEST_F(SliderFixture, APressBesideTheThumbJumpsAndReportsOnlyOnRelease) {
    slider.SetValue(0.5);
    Press(150);
    EXPECT_DOUBLE_EQ(slider.mValue, 0.75);
    EXPECT_FALSE(slider.mDragging);
    EXPECT_TRUE(listener.mLog.empty());
    manager.MouseUp(250, 110, 1);
    EXPECT_EQ(listener.mLog, (Log{"moved 3 0.750000", "ended 3"}));
}

// The press at 95 lands 5 pixels into the thumb, which starts a drag with cursor 2. Each move puts
// the thumb's left edge at the pointer less 5, over the free length 180: x 50 gives 45 / 180 =
// 0.25, and x -40 gives -45, held at 0. Moves that leave the value unchanged (-300, 5, 900) add
// nothing to the log.
TEST_F(SliderFixture, DraggingPastEitherEndClampsAndReportsNothingMore) {
    slider.SetValue(0.5);
    Press(95);
    ASSERT_TRUE(slider.mDragging);
    EXPECT_EQ(slider.mGrabOffsetX, 5);
    EXPECT_EQ(host.LastCursor(), 2);
    const struct {
        int x;
        double value;
    } drags[] = {{50, 0.25}, {-40, 0.0}, {-300, 0.0}, {5, 0.0}, {500, 1.0}, {900, 1.0}};
    for (const auto& d : drags) {
        manager.MouseMove(100 + d.x, 110);
        EXPECT_DOUBLE_EQ(slider.mValue, d.value) << d.x;
    }
    EXPECT_EQ(listener.mLog, (Log{"moved 3 0.250000", "moved 3 0.000000", "moved 3 1.000000"}));
    // The release reports the value again even though it did not change, then the end, and puts
    // back cursor 0.
    manager.MouseUp(1000, 110, 1);
    EXPECT_FALSE(slider.mDragging);
    EXPECT_EQ(host.LastCursor(), 0);
    EXPECT_EQ(listener.mLog, (Log{"moved 3 0.250000", "moved 3 0.000000", "moved 3 1.000000",
                                  "moved 3 1.000000", "ended 3"}));
}

// Code -1 still starts a drag, because the press lands on the thumb, which at value 0 covers x 0
// to 19.
TEST_F(SliderFixture, AnyButtonDragsAndTheCursorShowsTheThumb) {
    Press(5, -1);
    EXPECT_TRUE(slider.mDragging);
    manager.MouseMove(250, 110);
    EXPECT_EQ(host.LastCursor(), 2);
    // Leaving while dragging keeps the drag cursor.
    host.mCursors.clear();
    slider.MouseLeave();
    EXPECT_TRUE(host.mCursors.empty());
    manager.MouseUp(250, 110, -1);
    // The thumb now covers 145..164.
    manager.MouseMove(100 + 160, 110);
    EXPECT_EQ(host.LastCursor(), 2);
    // Off the thumb, with no drag, the hover selects cursor 0 again, and so does leaving.
    manager.MouseMove(100 + 10, 110);
    EXPECT_EQ(host.LastCursor(), 0);
    slider.MouseLeave();
    EXPECT_EQ(host.LastCursor(), 0);
}

// Outside any stock resources scope this slider has no track picture, as the first check shows,
// and the redraw blits and fills nothing.
TEST(SliderWithoutPicturesTest, DrawsNothingAndStillTakesPresses) {
    Slider slider(nullptr);
    EXPECT_EQ(slider.mTrackImage, nullptr);
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    slider.Resize(0, 0, 200, 20);
    manager.AddChild(&slider);
    manager.RedrawDirty();
    EXPECT_TRUE(screen.mBlits.empty());
    EXPECT_TRUE(screen.mFills.empty());
    // Without a thumb every press jumps.
    manager.MouseDown(50, 5, 1);
    // 50 / 200 = 0.25, the same whole-width jump a press off the thumb makes when there is a
    // thumb.
    EXPECT_DOUBLE_EQ(slider.mValue, 0.25);
    manager.MouseUp(50, 5, 1);
    // A slider with no width keeps its value rather than dividing by zero.
    slider.Resize(0, 0, 0, 20);
    // These calls go straight to the slider, not through the manager, with the width now 0.
    slider.MouseDown(0, 5, 1);
    slider.MouseDrag(3, 5);
    EXPECT_DOUBLE_EQ(slider.mValue, 0.25);
    manager.RemoveChild(&slider);
}
