// The logo's first picture is timed from start-up, when its pictures are
// loaded: a second that passes before the first update counts toward it. The
// real game records its start into a demo and replays it on a clock that
// starts elsewhere; both runs read the same start tick, the recorded one, and
// move on to the second picture at the same update, also when the display
// was switched during start-up before the tick was read. A click or a key
// skips a picture from the logo's first frame on, its fade-in included.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "game/app/FadeScreen.h"
#include "game/app/GameApp.h"
#include "game/startup/LogoScreen.h"

namespace {

constexpr uint32_t kSlowStartMs = 1000;

// Starts the game with its clock at clockStart, lets a second pass before the
// first update and steps until the second logo picture shows. The log gains
// the start tick read at start-up and the one of the second picture.
std::vector<std::string> RunLogo(LumoTest::DemoMode mode, const std::filesystem::path& demo,
                                 uint32_t clockStart) {
    LumoTest::ObservedGame game(LumoTest::DemoSwitches(mode, demo));
    game.mClock.mNow = clockStart;
    game.StartUp();
    const Lumo::LogoScreen* logo = game.GetLogoScreen();
    EXPECT_GE(logo->GetNumImages(), 2);
    game.Log("logo start " + std::to_string(logo->GetStartTick()));
    game.mClock.Advance(kSlowStartMs);
    EXPECT_TRUE(game.StepUntil([logo] { return logo->GetIndex() >= 1; }, 1000));
    game.Log("logo picture 2 start " + std::to_string(logo->GetStartTick()));
    return game.Finish();
}

// With a player the game keeps its window; on the first start of all it
// switches to full screen during start-up, before the logo's pictures load.
class LogoTimingRunCheckTest : public ::testing::TestWithParam<bool> {};

TEST_P(LogoTimingRunCheckTest, TheLogoIsTimedFromStartUpAndAReplayReadsTheRecordedStart) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    const bool firstStartOfAll = GetParam();
    if (!firstStartOfAll) {
        home.AddPlayer("Ann");
    }
    const std::filesystem::path demo = home / "logo.dmo";
    constexpr uint32_t kRecordedStart = 100000;

    const std::vector<std::string> recorded =
        RunLogo(LumoTest::DemoMode::kRecord, demo, kRecordedStart);
    SCOPED_TRACE(LumoTest::Joined(recorded));
    EXPECT_EQ(LumoTest::TextAfter(recorded, "logo start "), std::to_string(kRecordedStart));
    // The first picture ends at the first tick more than 3000 ms after the
    // start, a second of which went by before the first update.
    const std::string second = LumoTest::TextAfter(recorded, "logo picture 2 start ");
    ASSERT_FALSE(second.empty());
    const uint32_t secondStart = static_cast<uint32_t>(std::stoul(second));
    EXPECT_GT(secondStart - kRecordedStart, Lumo::LogoScreen::kPictureMs);
    EXPECT_LT(secondStart - kRecordedStart, Lumo::LogoScreen::kPictureMs + 50);

    // The replay's own clock starts 7 s later; its start tick is the recorded one.
    const std::vector<std::string> replayed =
        RunLogo(LumoTest::DemoMode::kPlay, demo, kRecordedStart + 7000);
    EXPECT_TRUE(LumoTest::SameLog(recorded, replayed));
}

INSTANTIATE_TEST_SUITE_P(Starts, LogoTimingRunCheckTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("FirstStartOfAll")
                                               : std::string("WithAPlayer");
                         });

// The logo's pictures on a game stepped a millisecond at a time: the loop
// keeps pace with its clock and finds a frame due after every update, as a
// player's does (at the default 10 ms step it finds none before the first
// loading is handed over, see
// ObservedGame::HoldsInputForAFrameItWillNotDraw).
class LogoInputRunCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
        mHome.AddPlayer("Ann");
        mGame.mStepMs = 1;
        mGame.StartUp();
        mLogo = mGame.GetLogoScreen();
        ASSERT_EQ(mLogo->GetNumImages(), 2);
    }
    void TearDown() override {
        if (mLogo != nullptr) {
            mGame.Finish();
        }
    }

    float Fade() const { return mGame.GetFadeScreen()->GetFade(); }
    // Steps until the logo is up and its fade-in has come down to the fade.
    bool StepToFade(float fade) {
        return mGame.StepUntil([&] { return mGame.Shows(mLogo) && Fade() <= fade; }, 20000);
    }

    LumoTest::FreshHome mHome;
    LumoTest::ObservedGame mGame;
    LumoTest::GardenPlayer mPlayer{mGame};
    const Lumo::LogoScreen* mLogo = nullptr;
};

// No screen came before the logo, so nothing the player gives there is meant
// for another one: a click or a key skips the picture shown, also in the
// first half of the fade-in, where the other screens still hold them back.
TEST_F(LogoInputRunCheckTest, AClickOrAKeySkipsAPictureFromTheFirstFrameOn) {
    ASSERT_TRUE(StepToFade(0.94f));
    EXPECT_EQ(mLogo->GetIndex(), 0u);
    mPlayer.Click(400, 300);
    ASSERT_TRUE(mGame.StepUpdates(3));
    EXPECT_EQ(mLogo->GetIndex(), 1u) << "a click at fade " << Fade();

    ASSERT_TRUE(StepToFade(0.78f));
    mPlayer.Key(' ');
    ASSERT_TRUE(mGame.StepUpdates(3));
    // Past the last picture: the closing white frame, or the end begun.
    EXPECT_GE(mLogo->GetIndex(), 2u) << "a key at fade " << Fade();
    EXPECT_GT(Fade(), Lumo::GameApp::kScreenShownFade);
}

// What was given before the logo's first frame, as it comes up, does not act
// on it: a press begun then is only a move, and its release later skips
// nothing. A click once the frame is there does.
TEST_F(LogoInputRunCheckTest, APressBegunBeforeTheFirstFrameSkipsNothing) {
    ASSERT_TRUE(mGame.StepUntil([&] { return mGame.Shows(mLogo); }, 20000));
    ASSERT_TRUE(mGame.mInputHold.IsOn());
    mPlayer.Press(400, 300);
    ASSERT_TRUE(StepToFade(0.60f));
    mPlayer.Release(400, 300);
    ASSERT_TRUE(mGame.StepUpdates(3));
    EXPECT_EQ(mLogo->GetIndex(), 0u);

    mPlayer.Click(400, 300);
    ASSERT_TRUE(mGame.StepUpdates(3));
    EXPECT_EQ(mLogo->GetIndex(), 1u) << "a click at fade " << Fade();
}

// At the default step of 10 ms the loop owes an update at every step and
// finds no frame due before the first loading is handed over: the logo's
// hold never lets a press through. A scripted click there fails the test
// instead of being dropped unseen.
TEST(LogoAtTheDefaultStepRunCheckTest, AClickTheLoopCouldOnlyDropFailsLoudly) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    LumoTest::ObservedGame game;
    game.StartUp();
    LumoTest::GardenPlayer player(game);
    const Lumo::LogoScreen* logo = game.GetLogoScreen();
    ASSERT_TRUE(game.StepUntil([&] { return game.Shows(logo); }, 20000));
    ASSERT_TRUE(game.StepUpdates(10));
    EXPECT_NONFATAL_FAILURE(player.Click(400, 300), "never draws");
    ASSERT_TRUE(game.StepUpdates(10));
    EXPECT_EQ(logo->GetIndex(), 0u);
    game.Finish();
}

}  // namespace
