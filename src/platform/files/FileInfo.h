#pragma once

#include <cstdint>
#include <string>

namespace Lumo::Platform {

// Last-write time of the file at path (already resolved) in whole seconds
// since 1970-01-01 UTC; false when there is no such file.
bool GetFileModifiedSeconds(const std::string& path, uint64_t& seconds);

}  // namespace Lumo::Platform
