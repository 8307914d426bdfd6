// The replay's playback controls: the keys that steer it, the sound key and
// the volumes a replay leaves, jumps to a time or a marker counted from the
// demo's end, and the bounds of the Marker List's choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "app/DemoControls.h"
#include "app/DemoStream.h"
#include "core/Buffer.h"

namespace {

using Lumo::Buffer;
namespace DemoCode = Lumo::DemoCode;

TEST(DemoControlsTest, PlaybackKeysSteerTheReplay) {
    LumoTest::TestApp app;
    app.mPlayingDemo = true;
    app.mDemo.mTotalUpdates = 100000;
    app.mUpdateCount = 500;
    EXPECT_TRUE(app.HandlePlaybackKey('p'));
    EXPECT_TRUE(app.mPaused);
    EXPECT_TRUE(app.HandlePlaybackKey('P'));
    EXPECT_FALSE(app.mPaused);
    EXPECT_TRUE(app.HandlePlaybackKey('+'));
    EXPECT_DOUBLE_EQ(app.mTimeScale, 1.5);
    EXPECT_TRUE(app.HandlePlaybackKey('='));
    EXPECT_DOUBLE_EQ(app.mTimeScale, 1.0);
    EXPECT_TRUE(app.HandlePlaybackKey('0'));
    EXPECT_EQ(app.mDemoJumpTarget, 100000);
    EXPECT_TRUE(app.HandlePlaybackKey('4'));
    EXPECT_EQ(app.mDemoJumpTarget, 100000 - 12000);
    EXPECT_TRUE(app.HandlePlaybackKey('9'));
    EXPECT_EQ(app.mDemoJumpTarget, 100000 - 500);
    EXPECT_TRUE(app.HandlePlaybackKey('n'));
    EXPECT_EQ(app.mDemoJumpTarget, 501);
    EXPECT_TRUE(app.mDemoSingleStepDraw);
    EXPECT_FALSE(app.HandlePlaybackKey('x'));
    app.mPlayingDemo = false;
}

// The sound key silences a replay and brings its volumes back; a replay
// that ends keeps the player's volumes whether or not the key was used, so
// what the game stores at the end is not silence.
TEST(DemoControlsTest, TheEndOfAReplayKeepsThePlayersVolumes) {
    for (int presses : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(presses) + " presses of the sound key");
        LumoTest::TempDir home;
        home.UseAsHome();
        LumoTest::TestApp app;
        app.mPlayingDemo = true;
        app.SetMusicVolume(0.5);
        app.SetSfxVolume(0.2);
        for (int i = 0; i < presses; ++i) {
            EXPECT_TRUE(app.HandlePlaybackKey('s'));
        }
        EXPECT_DOUBLE_EQ(app.GetMusicVolume(), presses == 1 ? 0.0 : 0.5);
        app.Quit();
        EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.5);
        EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.2);
        app.mPlayingDemo = false;
    }
}

TEST(DemoControlsTest, JumpToTimeAndMarkersCountFromTheEnd) {
    // One minute thirty before the end: 91 seconds back.
    EXPECT_EQ(Lumo::ParseJumpSeconds("1:30"), 90);
    EXPECT_EQ(Lumo::ParseJumpSeconds("1:00:05"), 3605);
    EXPECT_EQ(Lumo::JumpTargetForTime("1:30", 100000, 10), 100000 - 9100);
    EXPECT_EQ(Lumo::JumpTargetForTime("45", 100000, 10), 100000 - 4600);
    const std::vector<Lumo::DemoMarker> markers = {{"early", 100}, {"late", 96400}};
    const auto choices = Lumo::MarkerChoicesAfter(markers, 500, 100000, 10);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].text, "late (00:00:36)");
    EXPECT_EQ(choices[0].update, 96400);
}

// A marker table may hold millions of markers and names of 64 KB: the list
// of choices stops at 65,536 markers ahead, or before their texts pass
// 4 MB, so that the dialog showing them costs a bounded amount.
TEST(DemoControlsTest, TheMarkerChoicesStopAtTheirBounds) {
    std::vector<Lumo::DemoMarker> many;
    for (int i = 0; i < 100000; ++i) {
        many.push_back({"m" + std::to_string(i), 1000 + i});
    }
    // The first thousand lie behind the current update and take no place.
    auto choices = Lumo::MarkerChoicesAfter(many, 1999, 200000, 10);
    ASSERT_EQ(choices.size(), Lumo::kMostMarkerChoices);
    EXPECT_EQ(choices.front().update, 2000);
    EXPECT_EQ(choices.back().update, 2000 + 65535);
    EXPECT_EQ(choices.back().text, "m66535 (00:22:04)");

    const std::vector<Lumo::DemoMarker> longNames(100, {std::string(65535, 'n'), 5000});
    choices = Lumo::MarkerChoicesAfter(longNames, 0, 200000, 10);
    size_t bytes = 0;
    for (const auto& choice : choices) {
        bytes += choice.text.size();
    }
    EXPECT_EQ(choices.size(), 63u);
    EXPECT_LE(bytes, Lumo::kMostMarkerChoiceBytes);
}

TEST(DemoControlsTest, JumpRunsUpdatesToTheTargetWithoutPacing) {
    LumoTest::TestApp app;
    app.mPlayingDemo = true;
    Buffer stream;
    stream.WriteBits(15, 4);
    stream.WriteBits(0, 1);
    stream.WriteBits(DemoCode::Filler, 5);
    app.mDemo.Load(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetDataLen()));
    app.mDemoJumpTarget = 300;
    app.mLoaded = true;
    app.mDemoLoadingFinished = true;
    int steps = 0;
    while (app.mUpdateCount < 300 && steps++ < 100) {
        app.RunTimingStep(true);
    }
    EXPECT_EQ(app.mUpdateCount, 300);
    EXPECT_FALSE(app.mDemoMutedForJump);
    app.mPlayingDemo = false;
}

}  // namespace
