#pragma once

#include <cstdlib>
#include <string>

namespace LumoTest {

// Tests that open real X11 windows run only when asked to (FENWOLD_TEST_X11=1)
// and an X server is there, as under test.sh's xvfb-run.
inline bool X11TestWanted() {
    const char* wanted = std::getenv("FENWOLD_TEST_X11");
    const char* display = std::getenv("DISPLAY");
    return wanted != nullptr && std::string(wanted) == "1" && display != nullptr &&
           display[0] != '\0';
}

}  // namespace LumoTest
