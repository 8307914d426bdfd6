/*
 * Holds the one profile as a function-local static built on first use; Reset empties it.
 */
#include "PlayerProfile.h"

namespace Lumo {

PlayerProfile& PlayerProfile::GetInstance() {
    static PlayerProfile profile;
    return profile;
}

void PlayerProfile::Reset() {
    mName.clear();
    mWonLevels.clear();
    mMiniGameRecord = kDefaultMiniGameRecord;
}

}  // namespace Lumo
