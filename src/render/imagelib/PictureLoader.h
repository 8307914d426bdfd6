#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "render/imagelib/Image.h"

namespace ImageLib {

// The RGB colour (0xRRGGBB) given to a picture built from its alpha picture
// alone; 0xFFFFFF unless a caller sets it around its own load.
extern std::atomic<uint32_t> gAlphaComposeColor;

// Reads a picture through the pak file layer. A path without an extension
// tries ".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2" in that order; a path
// with one of those (any case) tries only that reader; any other extension
// (".jpeg", ".bmp") finds nothing. With lookForAlpha, a grey alpha picture
// beside it ("dir/_name", else "dir/name_") supplies the alpha channel from
// its blue channel when the sizes match. Null when nothing could be read.
std::unique_ptr<Image> LoadPicture(const std::string& path, bool lookForAlpha = true);
// The same with the colour of a picture built from its alpha picture alone
// given here (0xRRGGBB): for threads that must not depend on the global.
std::unique_ptr<Image> LoadPicture(const std::string& path, bool lookForAlpha,
                                   uint32_t alphaComposeColor);

// The one key of what LoadPicture of the path reads: the picture's own file
// (the first candidate of the search that exists) and, with lookForAlpha, its
// alpha picture's (DataFileKey of each). Spellings of a name that read the
// same files answer one key; a picture with no file keys by its own name.
// Caches of pictures key by this.
std::string PictureFileKey(const std::string& path, bool lookForAlpha);

// The picture's width and height from its header, with the same search.
// Inside a DataLoadScope each picture file's size is read once for the load,
// and a picture that has none (missing or broken) is remembered as such.
bool ReadPictureSize(const std::string& path, int& width, int& height);

}  // namespace ImageLib
