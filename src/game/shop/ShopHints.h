#pragma once

namespace Lumo {

// The shop's own queue of tutorial hints: it waits a hint's delay, then
// opens the hint pointing at a screen point. The owner of a shop hands one
// in (a tutorial queue of its own); without one the shop shows no hints.
class ShopHints {
public:
    virtual ~ShopHints() = default;

    // Whether the hint (its text index) waits in the queue.
    virtual bool IsHintQueued(int hint) const = 0;
    // Queues the hint after a delay, pointing at (x, y) in screen pixels.
    virtual void QueueHint(int hint, float delaySeconds, int x, int y) = 0;
    // Drops every waiting hint (the shop closed).
    virtual void ClearHints() = 0;
    // Lets the queue's time run on.
    virtual void Tick(float seconds) = 0;
};

}  // namespace Lumo
