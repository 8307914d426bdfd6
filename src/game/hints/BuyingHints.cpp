/*
 * Picks the shop-buying hints to offer. LevelHintFor scans a small per-level table, and
 * ProgressHintFor picks one hint from the count of won levels and the garden tools the player
 * owns; each returns -1 for none. ChooseBuyingHints calls them in that order, so the level's hint
 * comes first, and it drops any hint already queued or shown.
 */
#include "game/hints/BuyingHints.h"

#include "game/config/ItemKinds.h"
#include "game/profile/PlayerProfile.h"

namespace Lumo {

namespace {

constexpr int kAnyLevel = -1;
constexpr int kFromLevel0 = 0;

// The first level's entry is never offered: on that level it only ends the
// search, so no level hint comes there.
constexpr int kFirstLevelShopHint = 28;

struct LevelHint {
    int levelGlobalId;
    int hint;
    // The device type whose ownership makes the hint pointless; -1 none.
    int deviceType;
};

constexpr LevelHint kLevelHints[] = {
    {0, kFirstLevelShopHint, -1},
    {1, 237, kWateringDevice},
    {2, 238, kHeatingLamp},
};

constexpr int kProgressFromWins = 6;
constexpr int kAntiBirdFromWins = 20;
constexpr int kAntiPestFromWins = 14;
constexpr int kAntiBirdHint = 77;
constexpr int kBuyAntiPestHint = 76;
constexpr int kBuyManureHint = 75;

bool IsPending(int hint, const PlayerProfile& profile, const std::function<bool(int)>& isQueued) {
    // Queued and already shown both count. With an empty isQueued callback only the profile is
    // asked.
    return (isQueued && isQueued(hint)) || profile.IsHintShown(hint);
}

// The first table entry for this level that is still pending decides.
int LevelHintFor(int levelGlobalId, const PlayerProfile& profile,
                 const std::function<bool(int)>& isQueued) {
    for (const LevelHint& entry : kLevelHints) {
        // Entries already queued or shown are skipped, as are entries for other levels. So once
        // its hint is shown, a level gets nothing from this table.
        if (IsPending(entry.hint, profile, isQueued) || entry.levelGlobalId != levelGlobalId) {
            continue;
        }
        if (entry.hint == kFirstLevelShopHint ||
            profile.HasGardenTool(entry.deviceType, kFromLevel0)) {
            return -1;
        }
        return entry.hint;
    }
    return -1;
}

int ProgressHintFor(int levelGlobalId, const PlayerProfile& profile) {
    const int won = profile.CountWonLevels();
    // Example: with 16 wins the anti-bird branch is passed over (it needs 20). Without an
    // anti-pest tool the answer is 76, and manure is not looked at. Level 0 never gets a progress
    // hint.
    if (won < kProgressFromWins || levelGlobalId < 1) {
        return -1;
    }
    if (won >= kAntiBirdFromWins && !profile.HasGardenTool(kAntiBird, kFromLevel0)) {
        return kAntiBirdHint;
    }
    if (won >= kAntiPestFromWins && !profile.HasGardenTool(kAntiPest, kAnyLevel)) {
        return kBuyAntiPestHint;
    }
    if (!profile.HasGardenTool(kManure, kAnyLevel)) {
        return kBuyManureHint;
    }
    return -1;
}

}  // namespace

std::vector<int> ChooseBuyingHints(int levelGlobalId, const PlayerProfile& profile,
                                   const std::function<bool(int)>& isQueued) {
    std::vector<int> hints;
    const int levelHint = LevelHintFor(levelGlobalId, profile, isQueued);
    if (levelHint >= 0) {
        hints.push_back(levelHint);
    }
    const int progressHint = ProgressHintFor(levelGlobalId, profile);
    // Only one progress candidate is made. If it is already pending, no lower-priority hint takes
    // its place.
    if (progressHint >= 0 && !IsPending(progressHint, profile, isQueued)) {
        hints.push_back(progressHint);
    }
    return hints;
}

}  // namespace Lumo
