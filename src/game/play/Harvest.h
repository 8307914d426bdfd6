#pragma once

#include <string>

#include "world/levels/LevelDesc.h"

namespace Lumo {
namespace Harvest {

// Where a fruit is when it is picked: the row of its tree kind's cost table.
enum FruitPlace { kOnBranch = 0, kOnFall = 1, kOnGround = 2 };

// The money a picked fruit brings: its kind's cost for the place and the
// fruit's image, on the branch scaled by how far the fruit has grown
// ((step + 1) / steps, none without steps), rounded up.
int Value(const TreeDesc& kind, FruitPlace place, const std::string& fruitImage, int growthStep,
          int growthSteps);

// The stereo pan of a sound at a screen x: 0 at the centre of the 800-wide
// screen, -1600 at its left edge, 1600 at its right.
int PanAt(float screenX);

}  // namespace Harvest
}  // namespace Lumo
