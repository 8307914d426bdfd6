#pragma once

#include "platform/window/Window.h"

namespace Lumo {

// Keeps a framed window this far inside the desktop's work area.
constexpr int kWindowMargin = 4;

// Top-left of a framed window's client area. The stored position is the
// client area's too; with none (-1, -1) the window, frame included, is
// centred horizontally and placed at 38.2 % of the free height; with one, the
// window is pulled inside the work area by the margin, frame included.
void PlaceFramedWindow(const Platform::IntRect& workArea, int clientWidth, int clientHeight,
                       const Platform::FrameBorders& frame, int preferredX, int preferredY, int& x,
                       int& y);

// UTF-8 of 16-bit text, for the system's window titles and boxes; unpaired
// surrogates become U+FFFD.
std::string WideToUtf8(const std::wstring& text);

}  // namespace Lumo
