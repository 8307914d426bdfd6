// Every picture reader pays the load that reads the file for the picture's
// pixels, from the size its header gives, before it makes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PictureFixtures.h"
#include "TempDir.h"
#include "data/DataLoad.h"
#include "render/imagelib/DecodedPictureMemo.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using namespace PictureTest;
namespace fs = std::filesystem;

class PicturesPaidTest : public testing::Test {
protected:
    // The file of each format, written or copied into the folder.
    std::string Write(const std::string& name) {
        const fs::path path = mDir / name;
        const auto image = MakeImage(kFixtureWidth, kFixtureHeight,
                                     [](int x, int y) { return Argb(255, Red8(x, y), 9, 7); });
        if (name == "p.tga") {
            LumoTest::WriteFile(path, MakeTga(*image));
        } else if (name == "p.png") {
            EXPECT_TRUE(ImageLib::SavePng(path.string(), *image));
        } else {
            LumoTest::WriteFile(path, FixtureBytes(name));
        }
        return path.string();
    }

    LumoTest::TempDir mDir;
};

TEST_F(PicturesPaidTest, EachReaderPaysForThePixelsBeforeItMakesThem) {
    ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr);
    for (const char* name :
         {"p.tga", "p.png", "grey.jpg", "compressed.gif", "picture.j2k", "picture.jp2"}) {
        SCOPED_TRACE(name);
        const std::string path = Write(name);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(ImageLib::ReadPictureSize(path, width, height));
        const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * 4;

        // A load that can pay for it gets the picture and pays exactly its pixels.
        {
            Lumo::DataLoadScope load(Lumo::LoadBounds{0, 0, pixelBytes});
            const auto picture = ImageLib::LoadPicture(path, false);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetWidth(), width);
            EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::Pictures), pixelBytes);
            EXPECT_EQ(load.Load().MadeBytesPaid(), pixelBytes);
        }
        // One that cannot gets nothing, pays nothing and refuses from then on.
        {
            Lumo::DataLoadScope load(Lumo::LoadBounds{0, 0, pixelBytes - 1});
            EXPECT_EQ(ImageLib::LoadPicture(path, false), nullptr);
            EXPECT_EQ(load.Load().MadeBytesPaid(), 0u);
            EXPECT_TRUE(load.Load().OverBudget());
        }
        // Outside every load nothing is paid and the picture is read.
        EXPECT_NE(ImageLib::LoadPicture(path, false), nullptr);
    }
}

// A picture and its alpha companion are two decodes, each paid.
TEST_F(PicturesPaidTest, AnAlphaCompanionIsPaidAsAPictureOfItsOwn) {
    const std::string path = Write("p.png");
    fs::copy_file(path, mDir / "_p.png");
    const uint64_t pixelBytes = uint64_t(kFixtureWidth) * kFixtureHeight * 4;
    Lumo::DataLoadScope load(Lumo::LoadBounds{0, 0, 2 * pixelBytes});
    EXPECT_NE(ImageLib::LoadPicture(path, true), nullptr);
    EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::Pictures), 2 * pixelBytes);
    EXPECT_EQ(ImageLib::LoadPicture(path, true), nullptr);
}

// A program that keeps decoded pictures hands out copies of them: each copy
// is paid as the decode it stands for.
TEST_F(PicturesPaidTest, ACopyOfAKeptPictureIsPaidAsItsDecode) {
    const std::string path = Write("p.png");
    const uint64_t pixelBytes = uint64_t(kFixtureWidth) * kFixtureHeight * 4;
    ImageLib::DecodedPictureMemo memo;
    {
        Lumo::DataLoadScope first(Lumo::LoadBounds{0, 0, pixelBytes});
        EXPECT_NE(ImageLib::LoadPicture(path, false), nullptr);
    }
    Lumo::DataLoadScope second(Lumo::LoadBounds{0, 0, pixelBytes});
    EXPECT_NE(ImageLib::LoadPicture(path, false), nullptr);
    EXPECT_EQ(second.Load().MadeBytesPaid(Lumo::Made::Pictures), pixelBytes);
    EXPECT_EQ(ImageLib::LoadPicture(path, false), nullptr);
}

}  // namespace
