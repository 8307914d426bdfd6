#pragma once

#include <string>
#include <vector>

namespace Lumo::Platform {

// True when a desktop can show windows: a display server is named and the
// video driver is not one that draws nowhere (dummy, offscreen).
bool DesktopDisplayAvailable();

// Runs this very program again (its own executable, never a path from
// elsewhere) with exactly these arguments after the program name, and waits
// for it to end. Its exit code, or -1 when it could not be started or did not
// end normally.
int RunOwnProgramAndWait(const std::vector<std::string>& arguments);

}  // namespace Lumo::Platform
