// The play screen's error boxes at its start and at a level's start: every
// data file that fails is reported with its own box, once, also when another
// file of the same load failed before it, and a reader that reports its own
// failure ("Couldn't open ...") does not hide the play screen's box after it.
// The screen runs on the real application and file layer, in a copy of the
// sample set's world files with some of them taken away.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CraftedWorldFixture.h"
#include "game/play/GameScreen.h"
#include "platform/files/UserFolders.h"

namespace {

namespace fs = std::filesystem;

using LevelStartErrorBoxesTest = PlayScreenTest::CraftedWorldFixture;

// Each file the play screen reads, taken away alone or two in one load: the
// boxes of the screen's start, then those of the first level's start.
TEST_F(LevelStartErrorBoxesTest, EachFailedFileShowsItsBoxOnce) {
    const std::string shapes = "Error: Couldn't open \"properties/tree_shapes.xml\".";
    const std::string shapesFailed = "Error: Failed in load trees shapes templates!";
    const std::string layersFailed = "Error: Failed in load layers config xml file!";
    const std::string levelsFailed = "Error: Failed in load levels descs xml file!";
    const std::string treesFailed = "Error: Failed in load trees xml file!";
    const std::string images = "Error: Couldn't open \"properties/images.xml\".";
    const std::string imagesFailed = "Error: Failed in load images settings!";
    const struct {
        std::vector<std::string> missing;
        std::vector<std::string> atScreenStart;
        std::vector<std::string> atLevelStart;
    } cases[] = {
        {{"tree_shapes.xml"}, {shapes, shapesFailed}, {}},
        {{"layers_config.xml"}, {layersFailed}, {}},
        {{"levels.xml"}, {levelsFailed}, {levelsFailed}},
        {{"trees.xml"}, {}, {treesFailed}},
        {{"images.xml"}, {}, {images, imagesFailed}},
        {{"tree_shapes.xml", "layers_config.xml"}, {shapes, shapesFailed, layersFailed}, {}},
        {{"trees.xml", "images.xml"}, {}, {treesFailed, images, imagesFailed}},
    };
    for (const auto& c : cases) {
        std::string missing;
        for (const std::string& file : c.missing) {
            missing += " " + file;
        }
        SCOPED_TRACE("without" + missing);
        for (const std::string& file : c.missing) {
            fs::remove(mData / ("properties/" + file));
        }
        mScreen.reset();
        mApp.boxes.clear();
        MakeScreen();
        EXPECT_EQ(mApp.boxes, c.atScreenStart);
        mApp.boxes.clear();
        mScreen->StartLevel(0);
        EXPECT_EQ(mApp.boxes, c.atLevelStart);
        for (const std::string& file : c.missing) {
            fs::copy_file(fs::path(Lumo::Platform::ProgramFolder()) / "properties" / file,
                          mData / ("properties/" + file));
        }
    }
}

// 2,000 apple trees in the first level's scene, more than its trees may
// hold, and no images.xml: the trees left out all report one text, which
// shows once (the others go to the log), and the images' two boxes still
// show beside it.
TEST_F(LevelStartErrorBoxesTest, AFloodOfOneErrorIsOneBoxBesideTheOthersOfTheLoad) {
    PlayScreenTest::AddToFirstScene(mData.Path(), PlayScreenTest::AppleTrees(2000));
    fs::remove(mData / "properties/images.xml");
    std::string log;
    ASSERT_TRUE(StartTheFirstLevelLogging(log));
    ASSERT_EQ(mApp.boxes.size(), 3u);
    EXPECT_EQ(mApp.boxes[0], "Error: Couldn't open \"properties/images.xml\".");
    EXPECT_EQ(mApp.boxes[1], "Error: Failed in load images settings!");
    EXPECT_NE(mApp.boxes[2].find("tree is left out"), std::string::npos) << mApp.boxes[2];
    EXPECT_NE(log.find("tree is left out"), std::string::npos);
}

}  // namespace
