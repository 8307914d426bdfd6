#pragma once

#include <cstdint>

namespace Lumo::Platform {

// A seed for one run of the program that differs from run to run: the system's
// entropy source mixed with the calendar time. Two runs started in the same
// millisecond still draw differently.
uint32_t MakeRunSeed();

}  // namespace Lumo::Platform
