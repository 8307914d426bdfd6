#pragma once

#include <string>

namespace Lumo {

// Shows a world file's error to the player in a box captioned "Error";
// without an application (tools, tests) there is nobody to show it to. Within
// a load (DataLoadScope: the play screen's start, a level's start, the items a
// level makes while it runs) each error is shown once: when it comes again it
// goes to the debugger output, so a scene that refuses two thousand trees does
// not hold the player at two thousand boxes, while every other failure of the
// load still shows its own box.
void ShowErrorBox(const std::string& text);
// The same for an error whose cause can come with many texts (a bound passed
// for one file after another, one broken file named by many kinds): within a
// load the box shows once for the subject, whatever its text.
void ShowErrorBoxAbout(const std::string& subject, const std::string& text);
// The subject of every error of a copy that the load's bound refuses
// (DataLoad::Pay): a load reports passing its bound once.
extern const char* const kLoadBoundSubject;
// The error box of a copy that the current load cannot pay for (see
// DataLoad::Pay): the file named is left out.
void ShowLoadFullBox(const std::string& file);

}  // namespace Lumo
