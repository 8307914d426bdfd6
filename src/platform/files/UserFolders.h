#pragma once

#include <string>

namespace Lumo::Platform {

// Where this user's files live. Each answer ends with "/".

// $XDG_DATA_HOME (default ~/.local/share): the root of every program's
// per-user data. Not created here. Empty when no home folder can be found.
std::string DataHomeFolder();

// $XDG_DATA_HOME/Omberlu/Fenwold/ (XDG_DATA_HOME defaults to ~/.local/share);
// created, with its parents, on every call, so it exists when the answer is
// used. Empty when no home folder can be found.
std::string PerUserDataFolder();

// $XDG_CONFIG_HOME (default ~/.config): the root of the settings store. Not
// created here; the store creates what it writes.
std::string ConfigFolder();

// The folder holding the running program (from /proc/self/exe); empty when
// the system does not tell.
std::string ProgramFolder();

}  // namespace Lumo::Platform
