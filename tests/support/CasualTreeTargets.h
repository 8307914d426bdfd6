#pragma once

// The shapes of a tree that the casual player goes for, the same in the
// level harness and on the play screen.
#include "CasualPace.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShape.h"

namespace LumoTest {

// Of the clickable shapes of a tree: a ripe fruit on its branch, a fruit
// lying on the ground, or a withered leaf still on its branch (only those
// are clickable), by the kind asked.
inline bool IsCasualTreeTarget(CasualPace::Target kind, Lumo::tshape& shape) {
    auto* fruit = dynamic_cast<Lumo::tfruit*>(&shape);
    switch (kind) {
    case CasualPace::kRipeFruit:
        return fruit != nullptr && !fruit->Has(Lumo::tshape::kDetached) &&
               fruit->get_step() == Lumo::tfruit::kStepCount - 1;
    case CasualPace::kFruitOnGround:
        return fruit != nullptr && fruit->Has(Lumo::tshape::kDetached) && fruit->is_on_ground();
    case CasualPace::kWitheredLeaf:
        return shape.get_kind() == Lumo::tshape::kLeaf && !shape.Has(Lumo::tshape::kDetached);
    default:
        return false;
    }
}

}  // namespace LumoTest
