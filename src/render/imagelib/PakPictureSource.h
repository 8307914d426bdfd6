#pragma once

#include <memory>
#include <string>

#include "render/imagelib/PictureSource.h"

class PFILE;

namespace ImageLib {

// A picture file opened through the pak file layer, so it may lie on the disk
// or in a registered archive. Closed when the object goes.
class PakPictureSource : public PictureSource {
public:
    // Opens the file with mode "rb"; null when the pak layer cannot open it.
    static std::unique_ptr<PakPictureSource> Open(const std::string& path);
    ~PakPictureSource() override;
    PakPictureSource(const PakPictureSource&) = delete;
    PakPictureSource& operator=(const PakPictureSource&) = delete;

    size_t Read(void* destination, size_t count) override;
    bool Seek(int64_t position) override;
    int64_t Tell() override;
    int64_t Size() override;

private:
    explicit PakPictureSource(PFILE* file) : mFile(file) {}

    PFILE* mFile;
};

}  // namespace ImageLib

namespace ImageLib {

class Image;

using PictureDecoder = std::unique_ptr<Image> (*)(PictureSource&);
using PictureSizeReader = bool (*)(PictureSource&, int&, int&);

// The path-taking reader entry points: open through the pak layer, decode, close.
std::unique_ptr<Image> DecodePakFile(const std::string& path, PictureDecoder decode);
bool ReadPakFileSize(const std::string& path, PictureSizeReader readSize, int& width, int& height);

}  // namespace ImageLib
