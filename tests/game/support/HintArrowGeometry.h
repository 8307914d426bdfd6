#pragma once

#include "game/hints/HintDlg.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {
class Image;
}

namespace HintTest {

// The unit vector of the arrow picture's shaft, (97, 16), turned by the
// angle as the renderer turns a picture: a positive angle counter-clockwise
// on the screen, where y points down, so (1, 0) goes to (cos, -sin).
Lumo::LumoVector2 TurnedShaft(float angle);

// How far along the shaft the arrow picture's farthest opaque pixel lies
// from the pivot: the tip the player sees. 0 when the picture's pixels
// cannot be read.
float ArrowPictureReach(Lumo::Image* picture);

// Where the arrow's tip lies on the screen: its pivot plus the reach along
// its turned shaft.
Lumo::LumoVector2 ArrowTip(const Lumo::HintArrow& arrow, float reach);

}  // namespace HintTest
