#pragma once

#include "platform/window/Window.h"

namespace Lumo {

// Keeps a framed window this far inside the desktop's work area.
constexpr int kWindowMargin = 4;

// Top-left of a framed window of the given outer size: with no stored
// position (-1, -1) centred horizontally and at 38.2 % of the free height;
// with one, that position pulled inside the work area by the margin.
void PlaceFramedWindow(const Platform::IntRect& workArea, int outerWidth, int outerHeight,
                       int preferredX, int preferredY, int& x, int& y);

// UTF-8 of 16-bit text, for the system's window titles and boxes; unpaired
// surrogates become U+FFFD.
std::string WideToUtf8(const std::wstring& text);

}  // namespace Lumo
