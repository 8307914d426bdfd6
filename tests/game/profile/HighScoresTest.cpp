/*
 * Tests the high score table "top.hs". Update reads the data folder's table, or the seed folder's
 * when the data folder has none. It merges the player's entry, keeps the eight entries with the
 * most money and writes only to the data folder. Parse and Merge are also called directly, to pin
 * down the text format (one whitespace-separated "name money number" triple per entry) and when a
 * merge adds a line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "game/profile/HighScores.h"
#include "platform/files/AtomicFile.h"

namespace {

using Lumo::HighScoreEntry;
namespace HighScores = Lumo::HighScores;

class HighScoresTest : public ::testing::Test {
protected:
    // Both paths end in "/" because the tests append "top.hs" to them directly.
    std::string Data() const { return (mDir / "data").string() + "/"; }
    std::string Seed() const { return (mDir / "seed").string() + "/"; }
    void SetUp() override {
        std::filesystem::create_directories(mDir / "data");
        std::filesystem::create_directories(mDir / "seed");
    }
    LumoTest::TempDir mDir;
    // The braces give money, then name, then a third number, while the file writes the name first,
    // as "Tester 500 2500".
    const HighScoreEntry mPlayer{500, "Tester", 2500};
};

TEST_F(HighScoresTest, WithoutAnyTableNothingIsWritten) {
    EXPECT_FALSE(HighScores::Update(Data(), Seed(), mPlayer));
    EXPECT_FALSE(std::filesystem::exists(Data() + "top.hs"));
    EXPECT_FALSE(std::filesystem::exists(Seed() + "top.hs"));
}

TEST_F(HighScoresTest, TheSeedIsMergedIntoTheDataFolderAndNeverWritten) {
    const std::string seed = "Sprout 900 3000\nAcorn 200 5000\n";
    LumoTest::WriteFile(Seed() + "top.hs", seed);
    ASSERT_TRUE(HighScores::Update(Data(), Seed(), mPlayer));
    EXPECT_EQ(LumoTest::ReadFile(Seed() + "top.hs"), seed);
    EXPECT_EQ(LumoTest::ReadFile(Data() + "top.hs"),
              "Sprout 900 3000\nTester 500 2500\nAcorn 200 5000\n");
    // From now on the data folder's table is the one read.
    LumoTest::WriteFile(Seed() + "top.hs", "Other 9999 1\n");
    // More money under the same name and third number adds a line beside the old one instead of
    // replacing it.
    ASSERT_TRUE(HighScores::Update(Data(), Seed(), {600, "Tester", 2500}));
    EXPECT_EQ(LumoTest::ReadFile(Data() + "top.hs"),
              "Sprout 900 3000\nTester 600 2500\nTester 500 2500\nAcorn 200 5000\n");
}

// P0 and P1 hold 100, P2 and P3 hold 200, and so on up to P8 and P9 at 500. Tester at 300 goes
// after the tied P4 and P5. Of the eleven entries only the first eight are kept, so P2 stays and
// P3, P0 and P1 go.
TEST_F(HighScoresTest, TheEightRichestStayTiesInFileOrder) {
    std::string table;
    for (int i = 0; i < 10; ++i) {
        // Money 100, 100, 200, 200, ... so equal money stands in pairs.
        table += "P" + std::to_string(i) + " " + std::to_string(100 * (i / 2 + 1)) + " 1\n";
    }
    LumoTest::WriteFile(Data() + "top.hs", table);
    ASSERT_TRUE(HighScores::Update(Data(), Seed(), {300, "Tester", 7}));
    EXPECT_EQ(LumoTest::ReadFile(Data() + "top.hs"),
              "P8 500 1\nP9 500 1\nP6 400 1\nP7 400 1\nP4 300 1\nP5 300 1\nTester 300 7\n"
              "P2 200 1\n");
}

TEST_F(HighScoresTest, ALineIsAddedOncePerState) {
    std::vector<HighScoreEntry> entries = HighScores::Parse("Tester 500 2500\nAnn 400 1");
    HighScores::Merge(entries, mPlayer);
    EXPECT_EQ(entries.size(), 2u);
    // An identical entry is not added again, but one that differs only in the third number is.
    HighScores::Merge(entries, {500, "Tester", 2400});
    EXPECT_EQ(entries.size(), 3u);
}

// Fields split on any whitespace, so Bob's third number is the "6" after a blank line. A
// non-number ("x" or "4.5"), a money too large to read or a missing field ends the reading, and
// only the entries before it are kept.
TEST_F(HighScoresTest, ReadingEndsAtTheFirstFieldThatIsNoNumber) {
    const struct {
        const char* text;
        size_t entries;
    } cases[] = {
        {"Ann 10 5\n  Bob\t20\n\n6 ", 2},
        {"Ann 10 5 Bob x 7 Cid 3 4", 1},
        {"Ann 10 5 Bob 7 4.5 Cid 3 4", 1},
        {"Ann 99999999999 5", 0},
        {"Ann 10", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HighScores::Parse(c.text).size(), c.entries) << c.text;
    }
    EXPECT_EQ(HighScores::Parse("Ann -3 +4")[0], (HighScoreEntry{-3, "Ann", 4}));
}

TEST_F(HighScoresTest, AFailedWriteKeepsTheOldTable) {
    LumoTest::WriteFile(Data() + "top.hs", "Acorn 200 5000\n");
    Lumo::Platform::InjectAtomicWriteFailures(1);
    EXPECT_FALSE(HighScores::Update(Data(), Seed(), mPlayer));
    EXPECT_EQ(LumoTest::ReadFile(Data() + "top.hs"), "Acorn 200 5000\n");
}

TEST_F(HighScoresTest, NoPlayerNameWritesNothing) {
    LumoTest::WriteFile(Data() + "top.hs", "Acorn 200 5000\n");
    EXPECT_FALSE(HighScores::Update(Data(), Seed(), {10, "", 1}));
    EXPECT_EQ(LumoTest::ReadFile(Data() + "top.hs"), "Acorn 200 5000\n");
}

}  // namespace
