#pragma once

#include <memory>
#include <string>

#include "render/imagelib/Image.h"
#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// The first image of a GIF87a or GIF89a file, at that image's own size. The
// graphic control extension's transparent index gives transparent black (0);
// an index beyond the colour table gives 0 as well, and so do pixels that
// cleanly ended image data never reached. A file that ends inside the picture,
// or whose codes are impossible, is refused.
std::unique_ptr<Image> LoadGif(const std::string& path);
std::unique_ptr<Image> DecodeGif(PictureSource& source);

// The logical screen's width and height (not those of the first image).
bool ReadGifSize(const std::string& path, int& width, int& height);
bool ReadGifSize(PictureSource& source, int& width, int& height);

}  // namespace ImageLib
