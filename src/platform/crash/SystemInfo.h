#pragma once

#include "platform/crash/SafeText.h"

namespace Lumo::Platform {

// "Linux Ver: <release> <version> <machine>" and CR LF, from uname. Safe in a
// signal handler.
void AppendSystemVersionLine(SafeText& text);

// One line per library the display and sound run on, with the versions in
// use ("SDL Ver: 2.26.5", "C Library Ver: 2.36"), each ending with CR LF.
void AppendLibraryVersionLines(SafeText& text);

}  // namespace Lumo::Platform
