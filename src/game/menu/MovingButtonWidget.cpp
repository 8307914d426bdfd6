/*
 * Moves a button of the menu's wheel toward a slot in the slot list shared with the menu. The
 * caller sets mTargetSlot and calls StartStep, which works out a per-update step of a tenth of the
 * distance; after that, each Update moves the button by that step until it is close enough.
 */
#include "game/menu/MovingButtonWidget.h"

#include <cstdlib>

namespace Lumo {

namespace {

constexpr int kStepsPerMove = 10;
constexpr int kArrivalDistance = 9;
constexpr int kWrapOffsetX = -50;
constexpr int kWrapOffsetY = 100;

}  // namespace

void MovingButtonWidget::StartStep() {
    // With fewer than six slots there is no wrap slot, so nothing is started.
    if (mSlots == nullptr || mSlots->size() <= static_cast<size_t>(kWrapSlot)) {
        return;
    }
    if (mTargetSlot < 0) {
        mTargetSlot = kWrapSlot;
        const auto& wrap = (*mSlots)[kWrapSlot];
        Move(wrap.first + kWrapOffsetX, wrap.second + kWrapOffsetY);
    }
    if (static_cast<size_t>(mTargetSlot) >= mSlots->size()) {
        return;
    }
    mReachedSlot = kOnTheWay;
    const auto& target = (*mSlots)[static_cast<size_t>(mTargetSlot)];
    // For a target 95 pixels to the right this gives a step of 9.5.
    mStepX = static_cast<double>(target.first - mX) / kStepsPerMove;
    mStepY = static_cast<double>(target.second - mY) / kStepsPerMove;
}

void MovingButtonWidget::Update() {
    ButtonWidget::Update();
    if (mTargetSlot == mReachedSlot || mSlots == nullptr || mTargetSlot < 0 ||
        static_cast<size_t>(mTargetSlot) >= mSlots->size()) {
        return;
    }
    // The step is cut to whole pixels, so a 9.5 step moves 9 each update; after ten updates the
    // button is 5 short, which is within the arrival distance.
    Move(mX + static_cast<int>(mStepX), mY + static_cast<int>(mStepY));
    const auto& target = (*mSlots)[static_cast<size_t>(mTargetSlot)];
    if (std::abs(mX - target.first) <= kArrivalDistance &&
        std::abs(mY - target.second) <= kArrivalDistance) {
        mReachedSlot = mTargetSlot;
    }
}

}  // namespace Lumo
