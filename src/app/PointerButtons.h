#pragma once

#include <cstdint>

namespace Lumo {

// The widget manager's click code of a pointer-button message: 1 left, 2 left
// double click, -1 right, -2 right double click, 3 middle; 0 for any other
// message (a plain move). Demo files store these codes.
int ClickCodeOf(uint32_t message);

// A button going down (a double click included).
bool IsButtonPress(uint32_t message);
// A button coming up.
bool IsButtonRelease(uint32_t message);

}  // namespace Lumo
