#pragma once

#include <string>

namespace Lumo {

// The data folder joined with a file name taken from a data file; false (and
// an empty path) for a name that is absolute, starts with a drive letter or
// holds "..", so a file can never steer a read outside the folder.
bool JoinInsideDir(const char* dir, const std::string& name, std::string& path);

}  // namespace Lumo
