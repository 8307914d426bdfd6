/*
 * Numbering starts at 1 for a missing or empty folder and otherwise continues after the highest
 * imageN.png. Here only image3 and image7 qualify, giving image8, then image9 once image8 exists.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "app/ScreenshotNumbering.h"

namespace {

TEST(ScreenshotNumberingTest, NumberingContinuesAfterTheHighestFile) {
    LumoTest::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    EXPECT_EQ(Lumo::NextScreenshotNumber(folder + "missing/"), 1);
    EXPECT_EQ(Lumo::NextScreenshotNumber(folder), 1);
    for (const char* name : {"image3.png", "image7.png", "image12x.png", "image.png",
                             "picture20.png", "image30.jpg"}) {
        LumoTest::WriteFile(dir / name, "x");
    }
    EXPECT_EQ(Lumo::NextScreenshotPath(folder), folder + "image8.png");
    LumoTest::WriteFile(dir / "image8.png", "x");
    EXPECT_EQ(Lumo::NextScreenshotPath(folder), folder + "image9.png");
}

}  // namespace
