/*
 * Bonus arithmetic and tree-kind codes of a level record.
 */
#include "game/profile/LevelStats.h"

#include <cmath>

namespace Lumo {

void LevelStats::Reset() {
    *this = LevelStats();
}

void LevelStats::Assign(const LevelStats& other) {
    *this = other;
}

int LevelStats::GetFlagBonus() const {
    // With todayScore 1000 each set flag adds 7.5; three set flags give 22.5, rounded up to 23.
    const float perFlag = static_cast<float>(todayScore) * 0.0075f;
    float sum = 0.0f;
    for (bool kept : {noBranchTornOff, noFruitRotted, noFruitEaten, noLeafEaten}) {
        sum += kept ? perFlag : 0.0f;
    }
    return static_cast<int>(std::ceil(sum));
}

int LevelStats::GetRatioBonus() const {
    if (goalTime <= 1e-6f) {
        return 0;
    }
    // The ratio is goal time over elapsed time: reaching the target at 30 of 60 seconds gives 0.5,
    // so the bonus is 0.5 × 7 %, that is 3.5 % of today's score.
    const float ratio = elapsed <= 1e-6f ? 1.0f : goalTime / elapsed;
    if (ratio > 0.75f) {
        return 0;
    }
    const float bonus = (1.0f - ratio) * 0.07f * static_cast<float>(todayScore);
    return static_cast<int>(std::ceil(bonus));
}

int LevelStats::TreeKindCode(const std::string& kindName) {
    // Default-tree shares code 0 with Apple-tree.
    static const std::pair<const char*, int> kCodes[] = {
        {"Apple-tree", 0}, {"Cherry-tree", 1}, {"Fenwold-tree", 2}, {"Orange-tree", 3},
        {"Pear-tree", 4},  {"Wine-tree", 5},   {"Default-tree", 0}};
    for (const auto& [name, code] : kCodes) {
        if (kindName == name) {
            return code;
        }
    }
    return 6;
}

}  // namespace Lumo
