#pragma once

#include <functional>
#include <memory>
#include <string>

#include "render/Rect.h"

namespace Lumo {

class Widget;

// The pieces the start-level and statistic windows borrow from other parts of
// the game: the game shop, the new-upgrade notice and a queue of pending
// hints. These functions are the one place the windows make them.
//
// STAND-INS: until the shop screen, the new-upgrade notice and the tutorial
// handler are part of the game, the shop and the notice are empty widgets and
// the hint queue keeps its hints without opening a dialog. Only this file
// changes when they arrive.

// The game shop: its buy callback gets (page, item) of the chosen item, its
// close callback the close button.
std::unique_ptr<Widget> MakeGameShop(std::function<void(int page, int item)> onBought,
                                     std::function<void()> onClosed);

// The notice of a new device: the picture "new_mail" zooming in, then an OK
// button whose press calls back with true. The text key names the label of
// a second button that never shows.
std::unique_ptr<Widget> MakeUpgradeNotice(const std::string& secondButtonKey,
                                          std::function<void(bool)> onAnswered);

// A window's queue of pending hints, each behind a delay.
class PendingHints {
public:
    virtual ~PendingHints() = default;
    virtual bool IsHintQueued(int hint) const = 0;
    // Queues a delay of the seconds, then the hint pointing at the screen point.
    virtual void ShowHintAfter(float delay, const Point& at, int hint) = 0;
    virtual void Tick(float seconds) = 0;
    virtual void Clear() = 0;
};

std::unique_ptr<PendingHints> MakePendingHints();

}  // namespace Lumo
