#pragma once
// The dialogs' layouts are given in dialog units of Tahoma 8 pt, whose base
// units at 96 dots per inch are 6 x 13 pixels: a unit is a quarter of the base
// width across and an eighth of the base height down, rounded to the nearest
// pixel.

namespace Lumo {
namespace DialogUnits {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// A dialog lies this far from its owner's client corner.
constexpr int kOffsetFromOwner = 10;

constexpr int Across(int units) {
    return (units * kBaseUnitX * 2 + 4) / 8;
}

constexpr int Down(int units) {
    return (units * kBaseUnitY * 2 + 8) / 16;
}

}  // namespace DialogUnits
}  // namespace Lumo
