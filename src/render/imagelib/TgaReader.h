#pragma once

#include <memory>
#include <string>

#include "render/imagelib/Image.h"
#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// Uncompressed 32-bit TGA with 8 alpha bits and the first row at the top
// (descriptor 0x28); every other kind is refused.
std::unique_ptr<Image> LoadTga(const std::string& path);
std::unique_ptr<Image> DecodeTga(PictureSource& source);

// Width and height straight from the header, without checking the rest.
bool ReadTgaSize(const std::string& path, int& width, int& height);
bool ReadTgaSize(PictureSource& source, int& width, int& height);

}  // namespace ImageLib
