#pragma once

// The fuzz targets whose readers take a file name: each input is written to
// one scratch file of the process (its own name, so parallel runs never
// collide), removed when the fuzzer exits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

// Writes the input into the scratch file and answers its path.
inline const char* WriteScratchFile(const uint8_t* data, size_t size) {
    static char path[] = "/tmp/fuzz_input_XXXXXX";
    static const bool created = [] {
        const int descriptor = mkstemp(path);
        if (descriptor < 0)
            std::abort();
        close(descriptor);
        std::atexit([] { std::remove(path); });
        return true;
    }();
    (void)created;
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    return path;
}

}  // namespace FuzzSupport
