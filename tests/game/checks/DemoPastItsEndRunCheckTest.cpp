// A demo replayed for longer than it was recorded: the replay repeats the
// recording to its end and then goes on without input, as the game does on
// its own, instead of taking the file for broken at the next point that
// reads the demo (the logo reads its tick count through it at every update).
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
// logo's pictures run out by the clock, the main menu's resources are handed
// over when their loading is done (no recorded hand-over is waited for) and
// the main menu shows.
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
    EXPECT_GT(LumoTest::FindLine(
                  replayed, "start " + std::to_string(Lumo::GameShell::kMainMenuScreen), kRecorded),
              kRecorded);
    EXPECT_EQ(LumoTest::WhatOf(replayed.back()), "done");
}

}  // namespace
