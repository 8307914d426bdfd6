// A picture's key names the files its load reads: spellings that read the
// same files share it, names that may read different files never do, and
// inside a load each picture file's size is read once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../data/PakTestSupport.h"
#include "PictureFixtures.h"
#include "TempDir.h"
#include "data/DataLoad.h"
#include "render/imagelib/PictureLoader.h"

namespace {

using namespace PictureTest;

class PictureFileKeyTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string tga = MakeTga(*MakeImage(3, 2, [](int, int) { return 0xFF445566u; }));
        LumoTest::WriteFile(mDir / "pics/leaf.tga", tga);
        LumoTest::WriteFile(mDir / "pics/_leaf.tga", tga);
        LumoTest::WriteFile(mDir / "pics/bud.tga", tga);
        // A broken picture first in the search order, a sound one after it.
        LumoTest::WriteFile(mDir / "pics/stem.tga", "not a picture");
        LumoTest::WriteFile(mDir / "pics/stem.png", "also not, but another file");
        LumoTest::WriteArchive(mDir / "main.pak", {{"packed/fruit.tga", tga}});
        ASSERT_TRUE(mPak.Pak().AddPakFile("main.pak"));
    }

    LumoTest::TempDir mDir;
    LumoTest::ScopedCurrentDir mCwd{mDir.Path()};
    LumoTest::ScopedPakInterface mPak;
};

TEST_F(PictureFileKeyTest, SpellingsThatReadTheSameFilesShareOneKey) {
    const std::vector<std::vector<std::string>> groups = {
        {"pics/leaf.tga", "PICS\\LEAF.TGA", "pics//./leaf.tga", "pics/leaf"},
        {"pics/bud.tga", "./Pics/Bud.tga", "pics/bud"},
        // The search of a name without extension reads stem.tga and, when it
        // cannot be decoded, stem.png: its key is not that of either file.
        {"pics/stem", "PICS/STEM"},
        {"pics/stem.tga", "pics\\STEM.TGA"},
        {"pics/stem.png"},
        // In the archive, and nowhere: what the archive's name matching folds.
        {"packed/fruit.tga", "Packed\\Fruit.TGA", "packed/fruit"},
        {"packed//fruit.tga"},
        {"pics/missing.png", "PICS\\Missing.png"},
    };
    std::set<std::string> keys;
    for (const auto& group : groups) {
        const std::string key = ImageLib::PictureFileKey(group.front(), true);
        for (const std::string& spelling : group)
            EXPECT_EQ(ImageLib::PictureFileKey(spelling, true), key) << spelling;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), groups.size());
    // With and without its alpha picture, a picture is read from other files.
    EXPECT_NE(ImageLib::PictureFileKey("pics/leaf.tga", false),
              ImageLib::PictureFileKey("pics/leaf.tga", true));
}

TEST_F(PictureFileKeyTest, ALoadReadsEachPicturesSizeOnceAndRemembersAbsentPictures) {
    Lumo::DataLoadScope load;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageLib::ReadPictureSize("pics/leaf", width, height));
    EXPECT_EQ(width, 3);
    EXPECT_FALSE(ImageLib::ReadPictureSize("pics/gone", width, height));
    // Changed behind the load's back: the load answers what it read.
    LumoTest::WriteFile(mDir / "pics/leaf.tga", "now broken");
    LumoTest::WriteFile(mDir / "pics/gone.png", "now here");
    width = 0;
    EXPECT_TRUE(ImageLib::ReadPictureSize("PICS//leaf.TGA", width, height));
    EXPECT_EQ(width, 3);
    EXPECT_FALSE(ImageLib::ReadPictureSize("pics/./gone.png", width, height));
    EXPECT_TRUE(load.Load().KnownAbsent(load.Load().KeyOf("Pics/Gone.tga")));
}

}  // namespace
