#pragma once

#include <memory>
#include <string>

#include "render/imagelib/Image.h"
#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// Baseline and progressive JPEG, grey or colour (CMYK is refused); every pixel
// comes out opaque. A file that ends before its picture data does is refused.
std::unique_ptr<Image> LoadJpeg(const std::string& path);
std::unique_ptr<Image> DecodeJpeg(PictureSource& source);

// Reads the header only.
bool ReadJpegSize(const std::string& path, int& width, int& height);
bool ReadJpegSize(PictureSource& source, int& width, int& height);

}  // namespace ImageLib
