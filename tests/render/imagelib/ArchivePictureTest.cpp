// Pictures that exist only inside "main.pak" load through the same readers,
// the same extension search and the same alpha-picture rule as pictures on disk.
#include <gtest/gtest.h>

#include "../../data/PakTestSupport.h"
#include "PictureFixtures.h"
#include "TempDir.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using namespace PictureTest;

std::string PngBytes(const ImageLib::Image& image, const LumoTest::TempDir& scratch) {
    const std::filesystem::path path = scratch / "encoded.png";
    if (!ImageLib::SavePng(path.string(), image))
        return std::string();
    return LumoTest::ReadFile(path);
}

std::vector<uint32_t> ArchivePixels(const ImageLib::Image& image) {
    const uint32_t* first = image.GetPixels();
    return std::vector<uint32_t>(first, first + image.GetWidth() * image.GetHeight());
}

class ArchivePicture : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr); }

    LumoTest::TempDir mScratch;  // where reference copies are decoded from disk
    LumoTest::TempDir mDir;
    LumoTest::ScopedCurrentDir mCwd{mDir.Path()};
    LumoTest::ScopedPakInterface mPak;
};

TEST_F(ArchivePicture, EveryFormatDecodesFromTheArchiveAsFromDisk) {
    struct Case {
        const char* archived;  // the entry's name in the archive
        const char* asked;     // the name a caller loads
        const char* fixture;   // the bytes, from tests/fixtures/imagelib
    } const cases[] = {
        {"Images\\Leaf16.PNG", "images/leaf16", "rgba16.png"},
        {"images/laced.png", "IMAGES\\LACED.png", "rgba8_interlaced.png"},
        {"images/grey.jpg", "images/grey", "grey.jpg"},
        {"images/anim.gif", "images/anim.gif", "compressed.gif"},
        {"images/photo.jp2", "images/photo", "picture.jp2"},
    };
    std::vector<Lumo::PakSourceEntry> entries;
    for (const Case& c : cases)
        entries.push_back({c.archived, FixtureBytes(c.fixture)});
    LumoTest::WriteArchive(mDir / "main.pak", entries);
    ASSERT_TRUE(mPak.Pak().AddPakFile("main.pak"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_FALSE(std::filesystem::exists(mDir / c.archived));
        auto fromDisk = ImageLib::LoadPicture(FixturePath(c.fixture).string(), false);
        ASSERT_NE(fromDisk, nullptr);
        auto fromArchive = ImageLib::LoadPicture(c.asked, false);
        ASSERT_NE(fromArchive, nullptr);
        EXPECT_EQ(fromArchive->GetWidth(), fromDisk->GetWidth());
        EXPECT_EQ(fromArchive->GetHeight(), fromDisk->GetHeight());
        EXPECT_EQ(ArchivePixels(*fromArchive), ArchivePixels(*fromDisk));

        int width = 0;
        int height = 0;
        EXPECT_TRUE(ImageLib::ReadPictureSize(c.asked, width, height));
        EXPECT_EQ(width, fromDisk->GetWidth());
        EXPECT_EQ(height, fromDisk->GetHeight());
    }
}

TEST_F(ArchivePicture, ExtensionOrderAndAlphaPictureHoldInsideTheArchive) {
    constexpr uint32_t kTga = 0xFF112233u;
    constexpr uint32_t kPng = 0xFF445566u;
    auto tga = MakeImage(3, 2, [&](int, int) { return kTga; });
    auto png = MakeImage(3, 2, [&](int, int) { return kPng; });
    auto alpha = MakeImage(3, 2, [](int x, int y) { return Argb(255, 7, 9, x * 40 + y); });
    LumoTest::WriteArchive(mDir / "main.pak", {{"pics/tree.png", PngBytes(*png, mScratch)},
                                               {"pics/tree.tga", MakeTga(*tga)},
                                               {"pics/fruit.png", PngBytes(*png, mScratch)},
                                               {"pics/fruit_.png", PngBytes(*alpha, mScratch)}});
    ASSERT_TRUE(mPak.Pak().AddPakFile("main.pak"));

    auto tree = ImageLib::LoadPicture("pics/tree", false);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(PixelAt(*tree, 0, 0), kTga);  // .tga comes before .png, in the archive too

    auto fruit = ImageLib::LoadPicture("pics/fruit", true);
    ASSERT_NE(fruit, nullptr);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(PixelAt(*fruit, x, y) >> 24, uint32_t(x * 40 + y)) << x << "," << y;
            EXPECT_EQ(PixelAt(*fruit, x, y) & 0xFFFFFF, kPng & 0xFFFFFF) << x << "," << y;
        }
    }
}

TEST_F(ArchivePicture, TruncatedArchivedPicturesAreRefusedOrKeepWhatWasDecoded) {
    // Entries cut inside their picture data: the archive holds them whole as
    // entries, so only the readers can notice. The JPEG and GIF readers answer
    // the picture with what was decoded; the others refuse it.
    const struct {
        const char* fixture;
        double kept;  // of the file; the small JPEG is mostly header
        bool answered;
    } cases[] = {
        {"rgba16.png", 0.5, false},
        {"grey.jpg", 0.95, true},
        {"compressed.gif", 0.5, true},
        {"picture.jp2", 0.5, false},
    };
    std::vector<Lumo::PakSourceEntry> entries;
    for (const auto& c : cases) {
        const std::string bytes = FixtureBytes(c.fixture);
        entries.push_back({std::string("cut/") + c.fixture,
                           bytes.substr(0, size_t(double(bytes.size()) * c.kept))});
    }
    LumoTest::WriteArchive(mDir / "main.pak", entries);
    ASSERT_TRUE(mPak.Pak().AddPakFile("main.pak"));
    for (const auto& c : cases) {
        EXPECT_EQ(ImageLib::LoadPicture(std::string("cut/") + c.fixture, false) != nullptr,
                  c.answered)
            << c.fixture;
    }
}

}  // namespace
