#pragma once

#include <string>

namespace Lumo::Platform {

// Stands in for the debugger output channel: the text goes to standard error
// as it is (callers end their lines themselves).
void WriteDebugOutput(const std::string& text);

}  // namespace Lumo::Platform
