#pragma once

// The fuzz targets whose readers take a file name: each input is written to
// a file in one scratch folder of the process (its own folder, so parallel
// runs never collide), removed with the folder when the fuzzer exits.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Writes the input into the scratch folder under the name (readers that go
// by the extension get one) and answers its path.
inline const char* WriteScratchFile(const uint8_t* data, size_t size, const char* name = "input") {
    static std::string path;
    path = ScratchFolder() + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    return path.c_str();
}

}  // namespace FuzzSupport
