#pragma once

#include <string>

namespace Lumo {

// Shows a world file's error to the player in a box captioned "Error";
// without an application (tools, tests) there is nobody to show it to.
void ShowErrorBox(const std::string& text);

}  // namespace Lumo
