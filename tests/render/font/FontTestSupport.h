#pragma once

#include <string>
#include <vector>

#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

namespace LumoTest {

// An application whose fatal-error box records its texts instead of showing them.
class FatalBoxApp : public Lumo::LumoAppBase {
public:
    void ShowFatalError(const std::string& text) override { mFatalErrors.push_back(text); }
    std::vector<std::string> mFatalErrors;
};

// Writes a width x height PNG of opaque white pixels.
inline void WriteWhiteStrip(const std::filesystem::path& path, int width, int height) {
    ImageLib::Image picture;
    picture.Allocate(width, height);
    for (int i = 0; i < width * height; ++i)
        picture.GetPixels()[i] = 0xFFFFFFFF;
    ImageLib::SavePng(path.string(), picture);
}

}  // namespace LumoTest
