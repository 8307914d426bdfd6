/*
 * Adapts a file opened through the pak layer to PictureSource. It also provides the path-based
 * entry points, which open a source, run a format's decoder or size reader on it, and close it
 * when the unique_ptr goes.
 */
#include "render/imagelib/PakPictureSource.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "data/PakInterface.h"
#include "platform/system/WorkCounts.h"
#include "render/imagelib/DecodedPictureMemo.h"
#include "render/imagelib/Image.h"

namespace ImageLib {

std::unique_ptr<PakPictureSource> PakPictureSource::Open(const std::string& path) {
    PFILE* file = Lumo::PakFOpen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<PakPictureSource>(new PakPictureSource(file));
}

PakPictureSource::~PakPictureSource() {
    Lumo::PakFClose(mFile);
}

size_t PakPictureSource::Read(void* destination, size_t count) {
    // The pak layer counts in int; larger requests go in pieces.
    auto* bytes = static_cast<unsigned char*>(destination);
    size_t done = 0;
    while (done < count) {
        // At most INT_MAX / 2 bytes per call keeps the count within the pak layer's int; a 2.5 GB
        // request goes as two full pieces and a remainder.
        const int piece = static_cast<int>(std::min<size_t>(count - done, INT_MAX / 2));
        const int got = Lumo::PakFRead(bytes + done, 1, piece, mFile);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
        // A short piece means end of file or an error, so no further read is tried; the bytes
        // gathered so far are returned.
        if (got < piece) {
            break;
        }
    }
    return done;
}

bool PakPictureSource::Seek(int64_t position) {
    // PakFSeek takes a long, so a position above LONG_MAX is refused rather than truncated.
    if (position < 0 || position > LONG_MAX) {
        return false;
    }
    return Lumo::PakFSeek(mFile, static_cast<long>(position), SEEK_SET) == 0;
}

int64_t PakPictureSource::Tell() {
    return Lumo::PakFTell(mFile);
}

// Seeks to the end, tells, then restores the saved position; any failed step answers -1.
int64_t PakPictureSource::Size() {
    const int64_t position = Tell();
    if (position < 0 || Lumo::PakFSeek(mFile, 0, SEEK_END) != 0) {
        return -1;
    }
    const int64_t size = Tell();
    if (!Seek(position)) {
        return -1;
    }
    return size;
}

std::unique_ptr<Image> DecodePakFile(const std::string& path, PictureDecoder decode) {
    std::unique_ptr<PakPictureSource> source = PakPictureSource::Open(path);
    if (!source) {
        return nullptr;
    }
    // Counted only when the file opened.
    Lumo::Platform::CountWork(Lumo::Platform::Work::PictureDecode);
    return DecodedPictureMemo::Decode(path, decode, *source);
}

bool ReadPakFileSize(const std::string& path, PictureSizeReader readSize, int& width, int& height) {
    std::unique_ptr<PakPictureSource> source = PakPictureSource::Open(path);
    return source && readSize(*source, width, height);
}

}  // namespace ImageLib
