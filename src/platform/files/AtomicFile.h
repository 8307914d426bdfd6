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

// Copies the file at from to the path to in the same way: the copy appears
// whole under its name or not at all.
bool CopyFileAtomically(const std::string& from, const std::string& to);

// Counts, for tests, each file that WriteFileAtomically or CopyFileAtomically
// renamed into place: called with the target path after every rename. None
// by default; a test sets it and clears it with nullptr.
using AtomicWriteObserver = void (*)(const std::string& path);
void SetAtomicWriteObserver(AtomicWriteObserver observer);

// Makes the next count writes of WriteFileAtomically and CopyFileAtomically
// fail after the temporary file was written, as a full disk would, so tests
// can check that a caller keeps the previous file and reports the failure.
// 0 ends it.
void InjectAtomicWriteFailures(int count);

}  // namespace Lumo::Platform
