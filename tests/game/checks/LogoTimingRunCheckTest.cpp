// The logo's first picture is timed from start-up, when its pictures are
// loaded: a second that passes before the first update counts toward it. The
// real game records its start into a demo and replays it on a clock that
// starts elsewhere; both runs read the same start tick, the recorded one, and
// move on to the second picture at the same update, also when the display
// was switched during start-up before the tick was read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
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

}  // namespace
