#pragma once

#include <string>

namespace Lumo {

// Shows a world file's error to the player in a box captioned "Error";
// without an application (tools, tests) there is nobody to show it to. A load
// (the play screen's start, a level's start, a spawn; see DataLoadScope)
// shows one box however much it refuses: its first error. Its later errors go
// to the debugger output, so a scene that refuses two thousand trees does not
// hold the player at two thousand boxes.
void ShowErrorBox(const std::string& text);
// The error box of a copy that the current load cannot pay for (see
// DataLoad::Pay): the file named is left out.
void ShowLoadFullBox(const std::string& file);

}  // namespace Lumo
