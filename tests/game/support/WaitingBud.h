#pragma once

// A play screen stand-in for the falling items of a level, on which a bud
// always waits, so that every spawn asked for is made.

#include "game/play/FallingItems.h"

namespace PlayScreenTest {

class WaitingBud : public Lumo::FallingItemsHost {
public:
    bool IsPaused() const override { return false; }
    bool AnyBudWaiting() override { return true; }
    Lumo::tfall_itm* GetHeldItem() const override { return nullptr; }
    void ForgetFallingItem(Lumo::tfall_itm*) override {}
    Lumo::tfall_leaf_listener* GetFallingItemListener() override { return nullptr; }
    void OnFallingItemAppeared(Lumo::tfall_itm*) override {}
};

}  // namespace PlayScreenTest
