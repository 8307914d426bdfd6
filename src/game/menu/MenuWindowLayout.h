#pragma once

#include <memory>
#include <string>

#include "data/TiXmlDocument.h"
#include "render/Rect.h"
#include "widgets/ButtonWidget.h"

namespace Lumo {

class GameShell;

// What the main menu's windows read from their layout files.

// The "root" element of the layout file; null, with a diagnostic naming the
// file and what the window goes without, when the file cannot be read.
const TiXmlElement* OpenMenuLayout(TiXmlDocument& document, const std::string& file,
                                   const char* lost);

// The rectangle of an element's "x", "y", "width" and "height".
Rect ReadLayoutRect(const TiXmlElement& element);

// The green push button of the menu's windows, made from a layout element:
// "x" and "y" place it, "text" names the text-table key of its label (a key
// the table lacks leaves it without one). Yellow label, white under the
// pointer, in the 18-point font, the size of its picture.
std::unique_ptr<ButtonWidget> MakeMenuWindowButton(const TiXmlElement& element, int id,
                                                   ButtonListener* listener, GameShell& shell);

}  // namespace Lumo
