#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LumoTest {

// A window or screen dump of the X server (the xwd tool's file) in true
// colour, as 0x00RRGGBB pixels, rows from the top.
struct XwdPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a dump of 32 bits per pixel; false for anything else or a cut one.
bool ReadXwd(const std::string& dump, XwdPicture& picture);

// The distinct pixel values of a dump; 0 when it cannot be read.
size_t CountXwdColours(const std::string& dump);

}  // namespace LumoTest
