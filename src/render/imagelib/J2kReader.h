#pragma once

#include <memory>
#include <string>

#include "render/imagelib/Image.h"
#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// A JPEG 2000 codestream or JP2 file (told apart by their signatures, not by the
// extension), grey or colour, every pixel opaque. Fails at once while the codec
// is off (J2kCodec.h). A cut-short or damaged file is refused.
std::unique_ptr<Image> LoadJ2k(const std::string& path);
std::unique_ptr<Image> DecodeJ2k(PictureSource& source);

// Reads the headers only.
bool ReadJ2kSize(const std::string& path, int& width, int& height);
bool ReadJ2kSize(PictureSource& source, int& width, int& height);

}  // namespace ImageLib
