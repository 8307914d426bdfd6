#include "render/imagelib/PictureLoader.h"

#include <cctype>

#include "data/DataFileKey.h"
#include "data/DataLoad.h"
#include "render/imagelib/GifReader.h"
#include "render/imagelib/J2kReader.h"
#include "render/imagelib/JpegReader.h"
#include "render/imagelib/PngReader.h"
#include "render/imagelib/TgaReader.h"

namespace ImageLib {

std::atomic<uint32_t> gAlphaComposeColor{0xFFFFFF};

namespace {

struct PictureFormat {
    const char* extension;
    std::unique_ptr<Image> (*load)(const std::string& path);
    bool (*readSize)(const std::string& path, int& width, int& height);
};

const PictureFormat kFormats[] = {
    {".tga", LoadTga, ReadTgaSize}, {".jpg", LoadJpeg, ReadJpegSize},
    {".png", LoadPng, ReadPngSize}, {".gif", LoadGif, ReadGifSize},
    {".j2k", LoadJ2k, ReadJ2kSize}, {".jp2", LoadJ2k, ReadJ2kSize},
};

struct SplitPath {
    std::string base;
    std::string extension;             // from the "." on; empty when the name has none
    std::string::size_type separator;  // last "\" or "/", npos when none
};

SplitPath Split(const std::string& path) {
    const auto dot = path.rfind('.');
    const auto backslash = path.rfind('\\');
    const auto slash = path.rfind('/');
    std::string::size_type separator = std::string::npos;
    if (backslash != std::string::npos && (slash == std::string::npos || backslash > slash)) {
        separator = backslash;
    } else {
        separator = slash;
    }
    // A dot in a folder name ("my.pics/tree") is no extension.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        return {path.substr(0, dot), path.substr(dot), separator};
    }
    return {path, std::string(), separator};
}

bool EqualNoCase(const std::string& a, const char* b) {
    std::string::size_type i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// Calls tryFormat(format, candidatePath) for each format the path allows, in
// the search order, until one answers true.
template <typename TryFormat>
void SearchFormats(const std::string& path, TryFormat tryFormat) {
    const SplitPath split = Split(path);
    for (const PictureFormat& format : kFormats) {
        if (split.extension.empty()) {
            if (tryFormat(format, split.base + format.extension)) {
                return;
            }
        } else if (EqualNoCase(split.extension, format.extension)) {
            if (tryFormat(format, path)) {
                return;
            }
        }
    }
}

// The picture's own file, in the search order. The optional alpha pictures
// skip the candidates the file layer does not find: they are mostly absent,
// and a load answers that from what it knows without asking the disk.
std::unique_ptr<Image> LoadWithoutAlpha(const std::string& path, bool optional = false) {
    std::unique_ptr<Image> picture;
    SearchFormats(path, [&](const PictureFormat& format, const std::string& candidate) {
        if (optional && !Lumo::DataFileExists(candidate))
            return false;
        picture = format.load(candidate);
        return picture != nullptr;
    });
    return picture;
}

// The alpha picture's name with "_" before the file name: "dir/_name".
std::string PrefixedAlphaName(const std::string& path) {
    const auto separator = Split(path).separator;
    const auto insertAt = separator == std::string::npos ? 0 : separator + 1;
    std::string prefixed = path;
    prefixed.insert(insertAt, "_");
    return prefixed;
}

std::unique_ptr<Image> LoadAlphaPicture(const std::string& path) {
    std::unique_ptr<Image> alpha = LoadWithoutAlpha(PrefixedAlphaName(path), true);
    if (!alpha) {
        alpha = LoadWithoutAlpha(path + "_", true);
    }
    return alpha;
}

// The keys of the candidates of the search that exist, in the search order,
// each closed by a zero byte (no file name holds one): what the search reads
// depends on these files alone, a later one being read when an earlier one
// cannot be decoded.
std::string ExistingCandidateKeys(const std::string& path) {
    std::string keys;
    SearchFormats(path, [&keys](const PictureFormat&, const std::string& candidate) {
        if (Lumo::DataFileExists(candidate)) {
            keys += Lumo::DataFileKey(candidate);
            keys += '\0';
        }
        return false;
    });
    return keys;
}

struct PictureSize {
    int width = 0;
    int height = 0;
};

size_t PixelCount(const Image& image) {
    return static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
}

}  // namespace

std::unique_ptr<Image> LoadPicture(const std::string& path, bool lookForAlpha) {
    return LoadPicture(path, lookForAlpha, gAlphaComposeColor.load());
}

std::unique_ptr<Image> LoadPicture(const std::string& path, bool lookForAlpha,
                                   uint32_t alphaComposeColor) {
    std::unique_ptr<Image> picture = LoadWithoutAlpha(path);
    if (!lookForAlpha) {
        return picture;
    }
    std::unique_ptr<Image> alpha = LoadAlphaPicture(path);
    if (!alpha) {
        return picture;
    }
    if (picture) {
        if (picture->GetWidth() == alpha->GetWidth() &&
            picture->GetHeight() == alpha->GetHeight()) {
            uint32_t* pixels = picture->GetPixels();
            const uint32_t* alphaPixels = alpha->GetPixels();
            for (size_t i = 0, count = PixelCount(*picture); i < count; ++i) {
                pixels[i] = (pixels[i] & 0x00FFFFFFu) | ((alphaPixels[i] & 0xFFu) << 24);
            }
        }
        return picture;
    }
    const uint32_t color = alphaComposeColor & 0x00FFFFFFu;
    uint32_t* pixels = alpha->GetPixels();
    for (size_t i = 0, count = PixelCount(*alpha); i < count; ++i) {
        pixels[i] = ((pixels[i] & 0xFFu) << 24) | color;
    }
    return alpha;
}

std::string PictureFileKey(const std::string& path, bool lookForAlpha) {
    std::string key = ExistingCandidateKeys(path);
    if (key.empty()) {
        key = Lumo::DataFileKey(path) + '\0';
    }
    if (lookForAlpha) {
        key += '\0' + ExistingCandidateKeys(PrefixedAlphaName(path));
        key += '\0' + ExistingCandidateKeys(path + "_");
    }
    return key;
}

bool ReadPictureSize(const std::string& path, int& width, int& height) {
    Lumo::DataLoad* load = Lumo::CurrentDataLoad();
    bool found = false;
    SearchFormats(path, [&](const PictureFormat& format, const std::string& candidate) {
        if (load == nullptr) {
            found = format.readSize(candidate, width, height);
            return found;
        }
        const auto size =
            load->Once<PictureSize>("picture size", load->KeyOf(candidate), [&format, &candidate] {
                PictureSize read;
                return format.readSize(candidate, read.width, read.height)
                           ? std::make_shared<PictureSize>(read)
                           : nullptr;
            });
        found = size != nullptr;
        if (found) {
            width = size->width;
            height = size->height;
        }
        return found;
    });
    return found;
}

}  // namespace ImageLib
