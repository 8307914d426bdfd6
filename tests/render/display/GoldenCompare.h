#pragma once

// Comparing an 800 x 600 picture of the display with a stored golden picture
// (tests/fixtures/display, or the folder given; FENWOLD_UPDATE_GOLDEN=1
// rewrites it from the picture under test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/imagelib/Image.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace LumoTest {

constexpr int kGoldenWidth = 800;
constexpr int kGoldenHeight = 600;
// The 3D road filters and blends as the SDL renderer does: every channel
// within 24 of the stored picture, and at most 1% of the pixels off by more
// than 2.
constexpr int kGoldenTolerance = 24;
constexpr int kGoldenMostPixelsOff = kGoldenWidth * kGoldenHeight / 100;

inline std::string GoldenPath(const char* name, const char* folder = "display") {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/" + folder + "/" + name;
}

// The largest channel difference and the number of pixels off by more than 2,
// colour channels only.
struct Difference {
    int worst = 0;
    int offPixels = 0;
};

inline Difference Compare(const std::vector<uint32_t>& pixels,
                          const std::vector<uint32_t>& expected) {
    Difference d;
    for (size_t i = 0; i < pixels.size(); ++i) {
        int diff = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            diff = std::max(diff, std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                           static_cast<int>((expected[i] >> shift) & 0xFF)));
        }
        d.worst = std::max(d.worst, diff);
        d.offPixels += diff > 2 ? 1 : 0;
    }
    return d;
}

inline void ExpectWithinTolerance(const Difference& d) {
    EXPECT_LE(d.worst, kGoldenTolerance);
    EXPECT_LE(d.offPixels, kGoldenMostPixelsOff);
}

inline std::vector<uint32_t> LoadGolden(const std::string& path,
                                        const std::vector<uint32_t>& pixels) {
    if (std::getenv("FENWOLD_UPDATE_GOLDEN") != nullptr) {
        ImageLib::Image out;
        EXPECT_TRUE(out.Allocate(kGoldenWidth, kGoldenHeight));
        for (size_t i = 0; i < pixels.size(); ++i) {
            out.GetPixels()[i] = pixels[i] | 0xFF000000u;
        }
        EXPECT_TRUE(ImageLib::SavePng(path, out));
    }
    std::unique_ptr<ImageLib::Image> golden = ImageLib::LoadPicture(path, false);
    if (golden == nullptr || golden->GetWidth() != kGoldenWidth ||
        golden->GetHeight() != kGoldenHeight) {
        ADD_FAILURE() << "no 800 x 600 picture in " << path;
        return {};
    }
    return std::vector<uint32_t>(golden->GetPixels(),
                                 golden->GetPixels() + kGoldenWidth * kGoldenHeight);
}

}  // namespace LumoTest
