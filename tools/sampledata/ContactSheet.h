#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace SampleData {

// Pages of thumbnails of the drawn pictures, each over a checkerboard (so the
// alpha shows) with its name below, for looking the whole set over at once.
class ContactSheet {
public:
    explicit ContactSheet(size_t pictures) : mThumbs(pictures) {}

    // Keeps a scaled copy of picture `index` (thread-safe for distinct indexes).
    void Add(size_t index, const std::string& name, const Canvas& picture);
    // Writes <prefix>_<page>.png files; false when one cannot be written.
    bool Write(const std::string& prefix) const;

private:
    struct Thumb {
        std::string name;
        std::vector<Rgba> pixels;
    };
    std::vector<Thumb> mThumbs;
};

// Writes a picture as a PNG file for looking at; false when it cannot.
bool WritePngFile(const std::string& path, const Canvas& picture);

}  // namespace SampleData
