#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Lumo {

// The record of one played level: what the play screen counts while the
// level runs, its result, and the trees standing at a win. The profile keeps
// the best record of every won level.
struct LevelStats {
    static constexpr int kRunning = 0;
    static constexpr int kLost = 1;
    static constexpr int kWon = 2;

    // Clean-play flags, each still set at the end paying a bonus.
    bool noBranchTornOff = true;
    bool noFruitRotted = true;
    bool noFruitEaten = true;
    bool noLeafEaten = true;
    float elapsed = 0.0f;
    // Level time at which the target was first shown reached; 0 before.
    float goalTime = 0.0f;
    int todayScore = 0;
    // Today's score plus the bonuses, fixed at the level's end.
    int total = 0;
    int fruitsHarvested = 0;
    int fruitsGrown = 0;
    int leavesPlanted = 0;
    int pestsKilled = 0;
    int branchesWithered = 0;
    int result = kRunning;
    // (tree kind code, fully grown 0 or 1) of each tree of a won level.
    std::vector<std::pair<int, int>> trees;
    int levelGlobalId = 0;

    // Back to the state of a level that has not begun.
    void Reset();
    // Copies every field of the other record, the tree list included.
    void Assign(const LevelStats& other);
    // 0.75 % of today's score for each clean-play flag still set, rounded up.
    int GetFlagBonus() const;
    // Up to 7 % of today's score for reaching the target within the first
    // three quarters of the level's time; 0 when it was never reached.
    int GetRatioBonus() const;
    // The code a tree kind is recorded under; 6 for a kind the game does not
    // know.
    static int TreeKindCode(const std::string& kindName);
};

}  // namespace Lumo
