#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

// The DirectX SDK's symbolic name of a failure code, for error texts such as
// "CreateSurface Windowed Primary: DDERR_OUTOFVIDEOMEMORY". A code without a
// name is written as lower-case hexadecimal digits, no prefix.
std::string DXErrorName(uint32_t code);

}  // namespace Lumo
