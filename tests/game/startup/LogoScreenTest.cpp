#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawLog.h"
#include "GameTestSupport.h"
#include "TempDir.h"
#include "render/Graphics.h"

namespace {

using Lumo::LogoScreen;

class LogoScreenTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }

    LogoScreen& Screen() { return *mApp.GetLogoScreen(); }
    void Update(uint32_t ms) {
        mApp.mClock.Advance(ms);
        Screen().Update();
    }
    void Draw() {
        mLog.mLines.clear();
        Lumo::Graphics g(&mLog);
        Screen().Draw(g);
    }
    bool Ended() { return mApp.CountCommands("ScreenEndCmd") == 1; }

    LumoTest::TempDir mHome;
    LumoTest::FlowApp mApp;
    LumoTest::DrawLog mLog{800, 600};
};

TEST_F(LogoScreenTest, EachPictureShowsForThreeSecondsThenTheScreenEnds) {
    mApp.mPictures = {{"data/logo/1", 200, 100}, {"data/logo/2", 300, 100}};
    Screen().LoadImages();
    ASSERT_EQ(Screen().GetNumImages(), 2);
    std::vector<uint32_t> indexes;
    for (int step = 0; step < 700 && !Ended(); ++step) {
        Update(10);
        Draw();
        indexes.push_back(Screen().GetIndex());
    }
    ASSERT_TRUE(Ended());
    // The first picture's time starts when the pictures are loaded, the
    // second's at the update that shows it; 3000 ms are not enough, a
    // picture moves on when more have passed.
    EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 0u), 300);
    EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 1u), 301);
    // One white frame, then the end.
    EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 2u), 1);
    EXPECT_EQ(indexes.back(), 3u);
}

// The white frame's end is decided by updates alone, so a replay that draws
// at other moments than its recording ends the screen at the same update.
class LogoScreenWhiteFrameTest : public LogoScreenTest,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(LogoScreenWhiteFrameTest, WithoutPicturesItEndsInTheSecondUpdateDrawnOrNot) {
    Screen().LoadImages();
    Update(10);
    EXPECT_FALSE(Ended());
    if (GetParam()) {
        Draw();
        EXPECT_EQ(mLog.mLines, (std::vector<std::string>{"fill 255"}));
    }
    Update(1);
    EXPECT_TRUE(Ended());
}

INSTANTIATE_TEST_SUITE_P(FrameBetweenTheUpdates, LogoScreenWhiteFrameTest, ::testing::Bool());

TEST_F(LogoScreenTest, TwoClicksInOneMillisecondSkipOnePicture) {
    mApp.mPictures = {
        {"data/logo/1", 200, 100}, {"data/logo/2", 300, 100}, {"data/logo/3", 300, 100}};
    Screen().LoadImages();
    Update(10);
    Screen().MouseDown(5, 5, 1);
    Screen().KeyDown(' ');
    Update(0);
    EXPECT_EQ(Screen().GetIndex(), 0u);  // not one millisecond later yet
    Update(1);
    EXPECT_EQ(Screen().GetIndex(), 1u);
    Update(1);
    EXPECT_EQ(Screen().GetIndex(), 1u);
}

TEST_F(LogoScreenTest, APictureLargerThanTheScreenIsCentred) {
    mApp.mPictures = {{"data/logo/1", 1001, 700}};
    Screen().LoadImages();
    Screen().Resize(0, 0, 800, 600);
    Update(10);
    Draw();
    EXPECT_EQ(mLog.mLines, (std::vector<std::string>{"fill 255", "? 0 0 from 100 50"}));
}

}  // namespace
