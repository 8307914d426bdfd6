#pragma once

#include <memory>
#include <string>

#include "render/imagelib/Image.h"
#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// Every PNG colour type, 1 to 16 bits per channel, interlaced or not: palette
// and low-depth pictures are expanded, transparency chunks become alpha, grey
// becomes RGB, 16-bit channels keep their high byte, pictures without alpha
// are opaque.
std::unique_ptr<Image> LoadPng(const std::string& path);
std::unique_ptr<Image> DecodePng(PictureSource& source);

// Reads the header only.
bool ReadPngSize(const std::string& path, int& width, int& height);
bool ReadPngSize(PictureSource& source, int& width, int& height);

}  // namespace ImageLib
