#pragma once

#include <memory>

#include "render/Rect.h"

namespace Lumo {

class GameShell;

// The queue of pending hints of the start-level window, each behind a delay.
class PendingHints {
public:
    virtual ~PendingHints() = default;
    virtual bool IsHintQueued(int hint) const = 0;
    // Queues a delay of the seconds, then the hint pointing at the screen point.
    virtual void ShowHintAfter(float delay, const Point& at, int hint) = 0;
    virtual void Tick(float seconds) = 0;
    virtual void Clear() = 0;
};

std::unique_ptr<PendingHints> MakePendingHints(GameShell& shell);

}  // namespace Lumo
