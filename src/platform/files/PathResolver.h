#pragma once

#include <string>

namespace Lumo::Platform {

// Turns a data-file name written for a case-insensitive file system with "\"
// separators into a path that exists here. "\" becomes "/"; when that exact
// path exists it is the answer; otherwise each component is matched without
// regard to ASCII case against its folder's entries; when no match is found
// the "/"-converted name is answered, so the caller's open fails normally.
std::string ResolveDataPath(const std::string& name);

// Finds a file (not a folder) as ResolveDataPath finds names, with as few
// looks at the disk as it takes: true, with its path, when there is one.
bool FindDataFile(const std::string& name, std::string& path);

}  // namespace Lumo::Platform
