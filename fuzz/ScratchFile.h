#pragma once

// The fuzz targets whose readers take a file name: each input is written to
// a file in one scratch folder of the process (its own folder, so parallel
// runs never collide), removed with the folder when the fuzzer exits. The
// folder is emptied before every input is written, so that each run finds
// only its own input there, never a file an earlier run wrote.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace FuzzSupport {

inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_input_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        return std::string(pattern);
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

// Removes everything inside the scratch folder.
inline void EmptyScratchFolder() {
    std::error_code ignored;
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ignored))
        entries.push_back(entry.path());
    for (const auto& entry : entries)
        std::filesystem::remove_all(entry, ignored);
}

// Empties the scratch folder, then writes the input into it under the name
// (readers that go by the extension get one; a name may hold sub-folders)
// and answers its path.
inline const char* WriteScratchFile(const uint8_t* data, size_t size, const char* name = "input") {
    static std::string path;
    EmptyScratchFolder();
    path = ScratchFolder() + "/" + name;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    return path.c_str();
}

}  // namespace FuzzSupport
