#pragma once

#include <string>

#include "render/imagelib/Image.h"

namespace ImageLib {

// Writes the picture as an 8-bit RGBA PNG, alpha kept. The file appears
// complete or not at all (written to a temporary file, then renamed). False
// when the picture is empty, the file cannot be created or libpng fails.
bool SavePng(const std::string& path, const Image& image);

// Writes the picture as an RGB JPEG of quality 80, alpha dropped; written
// atomically like SavePng.
bool SaveJpeg(const std::string& path, const Image& image);

}  // namespace ImageLib
