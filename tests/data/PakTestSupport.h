#pragma once

#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "data/AlterPak.h"
#include "data/PakArchiveWriter.h"
#include "data/PakScrambler.h"

namespace LumoTest {

// A data file opened through the pak layer, closed when the handle goes.
struct PakFileCloser {
    void operator()(PFILE* file) const {
        if (file != nullptr)
            Lumo::PakFClose(file);
    }
};
using PakFileHandle = std::unique_ptr<PFILE, PakFileCloser>;

// Data-file names are relative to the current folder, as in the game; a test
// that works with such names runs inside its temporary folder.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& folder)
        : mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentDir() { std::filesystem::current_path(mPrevious); }

private:
    std::filesystem::path mPrevious;
};

// Points the process-wide opener at a fresh one for the test, so archives
// registered by one test never leak into another.
class ScopedPakInterface {
public:
    ScopedPakInterface() : mPrevious(gPakInterface) { gPakInterface = &mPak; }
    ~ScopedPakInterface() { gPakInterface = mPrevious; }
    Lumo::AlterPak& Pak() { return mPak; }

private:
    Lumo::AlterPak mPak;
    PakInterface* mPrevious;
};

inline void WriteArchive(const std::filesystem::path& path,
                         const std::vector<Lumo::PakSourceEntry>& entries,
                         uint32_t key = Lumo::PakArchiveKey()) {
    std::string archive;
    if (!Lumo::BuildPakArchive(entries, key, archive))
        throw std::runtime_error("archive too large");
    WriteFile(path, archive);
}

// Reads a whole handle through the free functions.
inline std::string ReadAll(PFILE* file) {
    std::string bytes;
    char buffer[256];
    int got;
    while ((got = Lumo::PakFRead(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, size_t(got));
    return bytes;
}

}  // namespace LumoTest
