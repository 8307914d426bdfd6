#pragma once

#include <string>

// Handing a web address to the desktop's browser.
namespace Lumo::Platform {

// Only plain http:// and https:// addresses (scheme in any letter case) with
// no spaces or control characters are ever opened.
bool IsOpenableWebAddress(const std::string& address);

// Asks the desktop to open the address, never through a command line; false
// for an address that is not openable or when the desktop refuses. Headless
// runs (see DialogsAreHeadless) only name the address on the standard error
// stream and answer true, so tests never start a browser.
bool OpenWebAddress(const std::string& address);

}  // namespace Lumo::Platform
