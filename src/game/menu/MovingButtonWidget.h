#pragma once

#include <utility>
#include <vector>

#include "widgets/ButtonWidget.h"

namespace Lumo {

// A button of the main menu's wheel: it stands in one slot of a list of slot
// positions that the menu shares among its buttons and glides to its target
// slot in steps of a tenth of the way.
class MovingButtonWidget : public ButtonWidget {
public:
    using Slots = std::vector<std::pair<int, int>>;

    static constexpr int kWrapSlot = 5;
    // The reached slot of a button on its way: it stands in no slot.
    static constexpr int kOnTheWay = -1;

    MovingButtonWidget(int id, ButtonListener* listener, const Slots* slots)
        : ButtonWidget(id, listener), mSlots(slots) {}

    // Starts the move to the target slot. A target below 0 wraps round: the
    // button jumps to 50 pixels left of and 100 below slot 5 and heads there.
    // The button leaves the slot it stood in: until it arrives its reached
    // slot is kOnTheWay, so no slot is taken for one it has left.
    void StartStep();
    // It stands in its target slot.
    bool HasArrived() const { return mReachedSlot == mTargetSlot; }
    // The button's own update, then one step; within 9 pixels of the target
    // on both axes the target counts as reached.
    void Update() override;

    int mReachedSlot = 0;
    int mTargetSlot = 0;
    double mStepX = 0;
    double mStepY = 0;

private:
    const Slots* mSlots;
};

}  // namespace Lumo
