#pragma once

#include <cstddef>
#include <string>

namespace Lumo::Platform {

// Writes a whole file so that readers, and the next run after a crash or a
// power cut, see either the previous content or the new one, never a part:
// the bytes go to a fresh temporary file in the same folder, are flushed to
// the disk, and the temporary file is renamed over the target. Answers false
// (and leaves the previous file untouched, with no temporary file behind)
// when any step fails. The folder must exist.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace Lumo::Platform
