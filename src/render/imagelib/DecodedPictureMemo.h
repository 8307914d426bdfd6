#pragma once

#include <memory>
#include <string>

#include "render/imagelib/PakPictureSource.h"

namespace ImageLib {

class Image;
class PictureSource;

// While one of these lives, every picture decoded from a file is kept with
// the file's bytes under the file's key (DataFileKey), and a file read again with the very same
// bytes gets a copy of its kept picture instead of a second decode: a decode depends on the bytes
// alone. A program that starts the game many times in one process holds one, so the pictures are
// decoded once; the game itself holds none, as it would only double the memory of its loaded
// pictures. Only one lives at a time; the kept pictures go with it.
class DecodedPictureMemo {
public:
    DecodedPictureMemo();
    ~DecodedPictureMemo();
    DecodedPictureMemo(const DecodedPictureMemo&) = delete;
    DecodedPictureMemo& operator=(const DecodedPictureMemo&) = delete;

    // The picture of the file at path, open as source, as decode makes it;
    // null when decode fails.
    static std::unique_ptr<Image> Decode(const std::string& path, PictureDecoder decode,
                                         PictureSource& source);
};

}  // namespace ImageLib
