// The alpha pictures beside a picture ("dir/_name", else "dir/name_") are
// found alike with and without the folder listings a resource group's load
// takes, on disk (in any case) and in main.pak, and their absence is noticed
// alike.
#include <gtest/gtest.h>

#include "../../data/PakTestSupport.h"
#include "PictureFixtures.h"
#include "TempDir.h"
#include "data/DataLoad.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using namespace PictureTest;

// Copies the picture's width * height pixels into a vector, so two pictures can be compared with
// one EXPECT_EQ that reports the differing elements.
std::vector<uint32_t> Pixels(const ImageLib::Image& image) {
    const uint32_t* first = image.GetPixels();
    return std::vector<uint32_t>(first, first + image.GetWidth() * image.GetHeight());
}

// SetUp writes every case's files, either under the temporary folder or into one main.pak, before
// any test loads a picture.
class AlphaCompanion : public testing::Test {
protected:
    void SetUp() override {
        auto flat = MakeImage(3, 2, [](int, int) { return 0xFF445566u; });
        // The companion's blue channel is x * 40 + y, so the alpha it lends differs at every
        // pixel, for example 81 at (2, 1).
        auto alpha = MakeImage(3, 2, [](int x, int y) { return Argb(255, 7, 9, x * 40 + y); });
        mFlat = MakeTga(*flat);
        mAlpha = MakeTga(*alpha);
        std::vector<Lumo::PakSourceEntry> archived;
        for (const Case& c : kCases) {
            for (const char* file : {c.picture, c.companion}) {
                if (file == nullptr)
                    continue;
                // The picture gets the opaque flat bytes and the companion the bytes whose blue
                // channel carries the alpha.
                const std::string& bytes = file == c.picture ? mFlat : mAlpha;
                if (c.onDisk) {
                    std::filesystem::create_directories((mDir / file).parent_path());
                    LumoTest::WriteFile(mDir / file, bytes);
                } else {
                    archived.push_back({file, bytes});
                }
            }
        }
        // The archive is written and registered even when no case goes into it; "main.pak" is
        // resolved against the folder mCwd has made current.
        LumoTest::WriteArchive(mDir / "main.pak", archived);
        ASSERT_TRUE(mPak.Pak().AddPakFile("main.pak"));
    }

    struct Case {
        const char* asked;
        const char* picture;
        const char* companion;  // null when there is none
        bool onDisk;            // else in main.pak
    };
    // The cases cover both companion names, no companion, letter case differing between the asked
    // name and the files, a companion with no picture, and nothing at all.
    static constexpr Case kCases[] = {
        {"disk/front", "disk/front.tga", "disk/_front.tga", true},
        {"disk/back", "disk/back.tga", "disk/back_.tga", true},
        {"disk/plain", "disk/plain.tga", nullptr, true},
        {"Disk/CASED", "disk/cased.tga", "disk/_Cased.TGA", true},
        {"disk/alone", nullptr, "disk/_alone.tga", true},
        {"pak/front", "pak/front.tga", "pak/_front.tga", false},
        {"pak/back", "pak/back.tga", "pak/back_.tga", false},
        {"pak/plain", "pak/plain.tga", nullptr, false},
        {"PAK/Cased", "pak/cased.tga", "pak/_CASED.tga", false},
        {"nowhere/front", nullptr, nullptr, true},
    };

    std::string mFlat;
    std::string mAlpha;
    LumoTest::TempDir mDir;
    // Members are built in declaration order, so mDir exists before its path becomes the current
    // folder.
    LumoTest::ScopedCurrentDir mCwd{mDir.Path()};
    LumoTest::ScopedPakInterface mPak;
};

TEST_F(AlphaCompanion, TheSameCompanionsAreFoundWithALoadsFolderListings) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.asked);
        auto plain = ImageLib::LoadPicture(c.asked, true);
        std::unique_ptr<ImageLib::Image> listed;
        {
            // The scope lives only for this second load, so the first load runs without the folder
            // listings and the second with them.
            Lumo::DataLoadScope group(std::make_shared<Lumo::DataLoad>());
            listed = ImageLib::LoadPicture(c.asked, true);
        }
        // Only the case with neither file gives no picture; a lone companion such as
        // "disk/_alone.tga" still loads.
        ASSERT_EQ(plain == nullptr, c.picture == nullptr && c.companion == nullptr);
        ASSERT_EQ(listed == nullptr, plain == nullptr);
        if (plain == nullptr)
            continue;
        EXPECT_EQ(Pixels(*listed), Pixels(*plain));
        // With a companion the alpha is its blue channel, else the picture's own.
        const uint32_t corner = PixelAt(*plain, 2, 1) >> 24;
        EXPECT_EQ(corner, c.companion != nullptr ? 81u : 255u);
    }
}

}  // namespace
