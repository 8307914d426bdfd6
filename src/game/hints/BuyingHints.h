#pragma once

#include <functional>
#include <vector>

namespace Lumo {

class PlayerProfile;

// The hints by which the start-level window points new players at the game
// shop: one for the first levels that need a device, one for the player's
// progress. A hint already pending (isQueued) or already shown to the player
// is never chosen again. The answer lists the hint ids to offer now, the
// level's hint first.
std::vector<int> ChooseBuyingHints(int levelGlobalId, const PlayerProfile& profile,
                                   const std::function<bool(int)>& isQueued);

}  // namespace Lumo
