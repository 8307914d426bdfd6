/*
 * Holds map hints in arrival order, refusing any hint already waiting or marked shown in the
 * profile.
 */
#include "game/MapHintQueue.h"

#include <algorithm>

#include "game/PlayerProfile.h"

namespace Lumo {

bool MapHintQueue::Offer(int id, int x, int y) {
    if (IsKnown(id)) {
        return false;
    }
    // Offer refuses duplicates, so each id appears at most once here.
    mPending.push_back({id, x, y});
    return true;
}

bool MapHintQueue::IsQueued(int id) const {
    return std::any_of(mPending.begin(), mPending.end(),
                       [id](const Hint& hint) { return hint.id == id; });
}

bool MapHintQueue::IsKnown(int id) const {
    return IsQueued(id) || PlayerProfile::GetInstance().IsHintShown(id);
}

}  // namespace Lumo
