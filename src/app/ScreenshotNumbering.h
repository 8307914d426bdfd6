#pragma once

#include <string>

namespace Lumo {

// The number of the next screenshot in the folder: one more than the highest
// "image<n>.png" in it (names that only start that way do not count), 1 in an
// empty or missing folder.
int NextScreenshotNumber(const std::string& folder);

// "<folder>image<n>.png" for the next number; the folder ends with "/".
std::string NextScreenshotPath(const std::string& folder);

}  // namespace Lumo
