#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "render/FontData.h"
#include "render/ImageFont.h"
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

// Fonts made from descriptors whose layers draw from one white 40 x 20 strip,
// in a folder of the test's own.
class WhiteStripFontTest : public ::testing::Test {
protected:
    std::unique_ptr<Lumo::ImageFont> MakeFont(const std::string& descriptor) {
        WriteWhiteStrip(mDir / "strip.png", 40, 20);
        WriteFile(mDir / "font.txt", descriptor);
        auto font = std::make_unique<Lumo::ImageFont>(&mApp, (mDir / "font.txt").string());
        EXPECT_TRUE(font->GetFontData()->mInitialized) << descriptor;
        return font;
    }

    TempDir mDir;
    FatalBoxApp mApp;
};

}  // namespace LumoTest
