// A demo replayed for longer than it was recorded: the replay repeats the
// recording to its end and then goes on without input, as the game does on
// its own, instead of taking the file for broken at the next point that
// reads the demo (the logo reads its tick count through it at every update).
// A loading the recording never handed over is not handed over: the replay
// stays on the loading screen, its updates running on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "game/shell/GameShell.h"

namespace {

constexpr char kRecordingsEnd[] = "end of the recording";

// Starts the game and runs it for the updates, the recording's length
// marked in the log.
std::vector<std::string> RunGame(LumoTest::DemoMode mode, const std::filesystem::path& demo,
                                 int recordedUpdates, int updates) {
    LumoTest::ObservedGame game(LumoTest::DemoSwitches(mode, demo));
    game.StartUp();
    EXPECT_TRUE(game.StepUpdates(recordedUpdates));
    game.Log(kRecordingsEnd);
    EXPECT_TRUE(game.StepUpdates(updates - recordedUpdates));
    return game.Finish();
}

// The lines up to the recording's end.
std::vector<std::string> RecordedPart(const std::vector<std::string>& log) {
    std::vector<std::string> part;
    for (const std::string& line : log) {
        part.push_back(line);
        if (LumoTest::WhatOf(line) == kRecordingsEnd) {
            break;
        }
    }
    return part;
}

// Three seconds recorded on the logo, twelve replayed: past the recording the
// logo's pictures run out by the clock and the loading screen shows, where
// the replay stays: the main menu's resources are loaded but never handed
// over, as no recorded hand-over says when, and the main menu never starts.
TEST(DemoPastItsEndRunCheckTest, AReplayGoesOnWithoutInputPastTheEndOfItsDemo) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const std::filesystem::path demo = home / "short.dmo";
    constexpr int kRecorded = 300;
    const std::vector<std::string> recorded =
        RunGame(LumoTest::DemoMode::kRecord, demo, kRecorded, kRecorded);
    const std::vector<std::string> replayed =
        RunGame(LumoTest::DemoMode::kPlay, demo, kRecorded, 4 * kRecorded);
    SCOPED_TRACE(LumoTest::Joined(replayed));
    EXPECT_TRUE(LumoTest::SameLog(RecordedPart(recorded), RecordedPart(replayed)));
    EXPECT_EQ(LumoTest::CountLines(replayed, "fatal"), 0);
    EXPECT_GT(LumoTest::FindLine(replayed, "end " + std::to_string(Lumo::GameShell::kLogoScreen),
                                 kRecorded),
              kRecorded);
    const int loadingFrom = LumoTest::FindLine(
        replayed, "start " + std::to_string(Lumo::GameShell::kLoadingScreen), kRecorded);
    EXPECT_GT(loadingFrom, kRecorded);
    EXPECT_EQ(LumoTest::FindLine(replayed, "end " + std::to_string(Lumo::GameShell::kLoadingScreen),
                                 loadingFrom),
              -1);
    EXPECT_EQ(
        LumoTest::FindLine(replayed, "start " + std::to_string(Lumo::GameShell::kMainMenuScreen)),
        -1);
    EXPECT_EQ(LumoTest::WhatOf(replayed.back()), "done");
}

}  // namespace
