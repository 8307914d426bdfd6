#pragma once

#include <vector>

namespace Lumo {

// The map's pending tutorial hints, by text index and the screen point they
// point at. A hint joins once: not while it waits, and never after the
// player's profile marks it as shown. The hint dialog that takes them from
// the front is the tutorial's; until it exists the hints wait here.
class MapHintQueue {
public:
    struct Hint {
        int id = 0;
        int x = 0;
        int y = 0;
    };

    // Queues the hint unless it waits already or was shown; true when queued.
    bool Offer(int id, int x, int y);
    bool IsQueued(int id) const;
    // Queued or marked shown in the profile.
    bool IsKnown(int id) const;
    void Clear() { mPending.clear(); }
    const std::vector<Hint>& GetPending() const { return mPending; }

private:
    std::vector<Hint> mPending;
};

}  // namespace Lumo
