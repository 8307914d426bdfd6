#pragma once

#include <cstdio>
#include <string>

namespace ImageLib {

// A file written under a temporary name beside its final path and renamed into
// place only when everything was written, so a failed or interrupted write
// never leaves a half-written picture where a good one was.
class AtomicOutputFile {
public:
    explicit AtomicOutputFile(std::string path);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // Creates the temporary file (mode "wb"); null when it cannot be created.
    std::FILE* Open();
    // Flushes, closes and renames the temporary file onto the path; false,
    // removing it, when any of that fails.
    bool Commit();

private:
    void Discard();

    std::string mPath;
    std::string mTemporaryPath;
    std::FILE* mFile = nullptr;
    bool mCommitted = false;
};

}  // namespace ImageLib
