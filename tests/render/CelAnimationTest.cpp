/*
 * Tests the cel-animation timing record and the Image cel helpers built on it. Each CelAnimation
 * test sets the public fields a loader would set and calls Compute with a cel count and begin and
 * end delays. It then checks the derived frame map, frame count, per-frame delays and total cycle
 * time, and samples GetCel at chosen times. The Image tests check cel rectangles and copying, and
 * that DrawRect and FillSpans reduce to FillRect calls, which a recording subclass captures.
 */
#include <gtest/gtest.h>

#include "render/CelAnimation.h"
#include "render/Image.h"

namespace Lumo {
namespace {

// Builds a computed animation from type, base delay and cel count; Compute runs after the fields
// are set because it derives mNumFrames, mPerFrameDelay and mTotalAnimTime from them.
CelAnimation Make(int type, int frameDelay, int cels, int beginDelay = 0, int endDelay = 0) {
    CelAnimation anim;
    anim.mAnimType = type;
    anim.mFrameDelay = frameDelay;
    anim.Compute(cels, beginDelay, endDelay);
    return anim;
}

// One sample point: the time passed to GetCel and the cel expected back.
struct CelAtTime {
    int time;
    int cel;
};

TEST(CelAnimationTest, LoopRepeatsEveryCycle) {
    // Four cels of 100 each give a 400 cycle; 399 is the last tick of cel 3, and 450 wraps to 50,
    // inside cel 0.
    CelAnimation anim = Make(CelAnimation::AnimType_Loop, 100, 4);
    EXPECT_EQ(anim.mTotalAnimTime, 400);
    for (const CelAtTime c : {CelAtTime{0, 0}, {99, 0}, {100, 1}, {399, 3}, {450, 0}}) {
        EXPECT_EQ(anim.GetCel(c.time), c.cel) << "time " << c.time;
    }
}

TEST(CelAnimationTest, PingPongGoesBackWithoutRepeatingEnds) {
    CelAnimation anim = Make(CelAnimation::AnimType_PingPong, 50, 3);
    // Three cels play forward then back without repeating either end cel, so the map is 0,1,2,1
    // and the cycle is four frames of 50.
    EXPECT_EQ(anim.mFrameMap, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(anim.mNumFrames, 4);
    EXPECT_EQ(anim.mTotalAnimTime, 200);
    // Time 175 lands in frame 3 (150 to 199), whose map entry is cel 1; 125 is in frame 2, cel 2;
    // 200 wraps to frame 0.
    EXPECT_EQ(anim.GetCel(175), 1);
    EXPECT_EQ(anim.GetCel(125), 2);
    EXPECT_EQ(anim.GetCel(200), 0);

    CelAnimation two = Make(CelAnimation::AnimType_PingPong, 50, 2);
    // With only two cels there is no middle cel to revisit, so the map stays 0,1.
    EXPECT_EQ(two.mFrameMap, (std::vector<int>{0, 1}));
}

TEST(CelAnimationTest, PingPongReplacesGivenFrameMap) {
    CelAnimation anim;
    anim.mAnimType = CelAnimation::AnimType_PingPong;
    anim.mFrameMap = {5, 5, 5};
    // A ping-pong Compute builds its own map from the cel count and discards the map set before
    // it.
    anim.Compute(3, 0, 0);
    EXPECT_EQ(anim.mFrameMap, (std::vector<int>{0, 1, 2, 1}));
}

TEST(CelAnimationTest, OnceHoldsLastFrame) {
    CelAnimation anim = Make(CelAnimation::AnimType_Once, 10, 5);
    // 45 is in the last frame's window (40 to 49); from 50 on, a Once animation stays on cel 4
    // instead of wrapping.
    EXPECT_EQ(anim.GetCel(45), 4);
    EXPECT_EQ(anim.GetCel(50), 4);
    EXPECT_EQ(anim.GetCel(100000), 4);
    EXPECT_EQ(anim.GetCel(15), 1);

    CelAnimation mapped;
    mapped.mAnimType = CelAnimation::AnimType_Once;
    mapped.mFrameDelay = 10;
    mapped.mFrameMap = {3, 1, 2};
    // A given frame map sets the frame count to its length, 3, not the cel count, 4, and the held
    // frame is the map's last entry, cel 2.
    mapped.Compute(4, 0, 0);
    EXPECT_EQ(mapped.mNumFrames, 3);
    EXPECT_EQ(mapped.GetCel(500), 2);
}

TEST(CelAnimationTest, BeginAndEndDelays) {
    CelAnimation anim = Make(CelAnimation::AnimType_Loop, 100, 3, 500, 300);
    // The begin delay replaces the first frame's delay and the end delay the last frame's, so the
    // cycle is 500 + 100 + 300 = 900.
    EXPECT_EQ(anim.mPerFrameDelay, (std::vector<int>{500, 100, 300}));
    EXPECT_EQ(anim.mTotalAnimTime, 900);
    // 499 is still in the long first frame, 550 falls in the middle frame that starts at 500, and
    // 600 starts the last frame.
    for (const CelAtTime c : {CelAtTime{0, 0}, {499, 0}, {550, 1}, {600, 2}, {899, 2}, {900, 0}}) {
        EXPECT_EQ(anim.GetCel(c.time), c.cel) << "time " << c.time;
    }
}

TEST(CelAnimationTest, ZeroPerFrameDelaysTakeFrameDelay) {
    CelAnimation anim;
    anim.mAnimType = CelAnimation::AnimType_Loop;
    anim.mFrameDelay = 70;
    // A zero entry in a given per-frame list takes mFrameDelay, so 0 becomes 70 and the cycle is
    // 70 + 200 = 270.
    anim.mPerFrameDelay = {0, 200};
    anim.Compute(2, 0, 0);
    EXPECT_EQ(anim.mPerFrameDelay, (std::vector<int>{70, 200}));
    EXPECT_EQ(anim.mTotalAnimTime, 270);
}

TEST(CelAnimationTest, DegenerateCountsAndDelays) {
    // Zero cels are raised to one frame and a zero delay to 1, so the cycle is 1 and any time maps
    // to cel 0.
    CelAnimation anim = Make(CelAnimation::AnimType_Loop, 0, 0);
    EXPECT_EQ(anim.mNumFrames, 1);
    EXPECT_EQ(anim.mFrameDelay, 1);
    EXPECT_EQ(anim.mTotalAnimTime, 1);
    EXPECT_EQ(anim.GetCel(12345), 0);
    // A record that never went through Compute must not divide by zero.
    CelAnimation raw;
    EXPECT_EQ(raw.GetCel(10), 0);
}

TEST(CelAnimationTest, ACycleLongerThanAnIntHoldsIsCutToTheLongest) {
    // Four ping-pong frames of INT32_MAX each would overflow an int, so the total is capped at
    // INT32_MAX.
    CelAnimation anim = Make(CelAnimation::AnimType_PingPong, INT32_MAX, 3);
    EXPECT_EQ(anim.mTotalAnimTime, INT32_MAX);
    // Two maximal per-frame delays overflow the same way; the first frame alone fills the capped
    // cycle, so a time just below the cap is still cel 0.
    anim.mPerFrameDelay = {INT32_MAX, INT32_MAX};
    anim.Compute(2, 0, 0);
    EXPECT_EQ(anim.mTotalAnimTime, INT32_MAX);
    EXPECT_EQ(anim.GetCel(INT32_MAX - 1), 0);
}

TEST(CelAnimationTest, NegativeTimeStaysInsideCycle) {
    CelAnimation anim = Make(CelAnimation::AnimType_Loop, 100, 4);
    // Negative time wraps into the cycle: -50 is read as 350, the last 100 of the 400 cycle, so
    // cel 3.
    EXPECT_EQ(anim.GetCel(-50), 3);
}

TEST(ImageTest, CelGeometry) {
    Image strip;
    strip.mWidth = 320;
    strip.mHeight = 40;
    // 320 pixels split into 8 columns give 40-wide cels, one 40-high row.
    strip.mNumCols = 8;
    EXPECT_EQ(strip.GetCelWidth(), 40);
    EXPECT_EQ(strip.GetFirstCelRect(), Rect(0, 0, 40, 40));

    Image column;
    column.mWidth = 40;
    column.mHeight = 320;
    column.mNumRows = 8;
    EXPECT_EQ(column.GetFirstCelRect(), Rect(0, 0, 40, 40));
    column.mAnimInfo = new CelAnimation(Make(CelAnimation::AnimType_Loop, 10, 8));
    // A loop of eight 10-long frames puts time 35 in cel 3, and in a vertical strip that cel
    // starts 3 * 40 = 120 pixels down.
    EXPECT_EQ(column.GetAnimCel(35), 3);
    EXPECT_EQ(column.GetAnimCel(35) * column.GetCelHeight(), 120);
}

TEST(ImageTest, CopyDropsFilePathAndDeepCopiesAnimation) {
    Image original;
    original.mFilePath = "images/tree.png";
    original.mWidth = 20;
    original.mHeight = 10;
    original.mNumCols = 2;
    original.mDrawn = true;
    original.mAnimInfo = new CelAnimation(Make(CelAnimation::AnimType_Loop, 10, 2));
    // The copy keeps the geometry but clears the file path and the drawn flag. It gets its own
    // CelAnimation that times the same way: 15 falls in cel 1 of the loop of 10 per frame.
    Image copy(original);
    EXPECT_TRUE(copy.mFilePath.empty());
    EXPECT_FALSE(copy.mDrawn);
    EXPECT_EQ(copy.mWidth, 20);
    EXPECT_EQ(copy.mNumCols, 2);
    ASSERT_NE(copy.mAnimInfo, nullptr);
    EXPECT_NE(copy.mAnimInfo, original.mAnimInfo);
    EXPECT_EQ(copy.GetAnimCel(15), 1);

    Image target;
    target.mAnimInfo = new CelAnimation();
    Image still;
    still.mNumRows = 3;
    // CopyCelLayout writes the source's layout into the target, including the source's null
    // animation, which replaces the target's animation pointer.
    still.CopyCelLayout(&target);
    EXPECT_EQ(target.mNumRows, 3);
    EXPECT_EQ(target.mAnimInfo, nullptr);
}

// Records the FillRect calls the base operations are built from.
class RecordingImage : public Image {
public:
    std::vector<Rect> mFills;
    // Only the rectangle is kept, so DrawRect and FillSpans are observed through the FillRect
    // calls they make.
    void FillRect(const Rect& rect, const Color&, int) override { mFills.push_back(rect); }
};

TEST(ImageTest, DrawRectOutlinesOnePixelBeyondSize) {
    RecordingImage image;
    // A 10x5 outline covers 11x6 pixels: full-width rows at y 0 and y 5, and 1-wide columns at x 0
    // and x 10 over the 4 rows between them.
    image.DrawRect(Rect(0, 0, 10, 5), Color::White, 0);
    EXPECT_EQ(image.mFills,
              (std::vector<Rect>{{0, 0, 11, 1}, {0, 5, 11, 1}, {0, 1, 1, 4}, {10, 1, 1, 4}}));
}

TEST(ImageTest, FillSpansIsOneFillPerSpan) {
    RecordingImage image;
    const Span spans[] = {{3, 1, 4}, {4, 0, 2}};
    // Each span is read as row, start column and length, so {3, 1, 4} becomes the one-row rect at
    // x 1, y 3, width 4.
    image.FillSpans(spans, 2, Color::White, 0);
    EXPECT_EQ(image.mFills, (std::vector<Rect>{{1, 3, 4, 1}, {0, 4, 2, 1}}));
}

}  // namespace
}  // namespace Lumo
