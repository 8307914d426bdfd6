/*
 * Tests the drift of cloud items across a loaded level. NamedClouds reads the image names from a
 * map instead of the resource catalog. The fixture loads the layer config and the levels from the
 * scene folder and selects the "orchard.xml" group. AddCloud places an item at y 50 on a chosen
 * layer, with bounds of the given width, and records its name. The clouds are gathered on the
 * first Update and kept until Reset, so items added later stay still until then.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../world/support/LevelMgrTestSupport.h"
#include "game/play/CloudsMoving.h"

namespace {

using LevelMgrTest::InSceneFolder;
using LevelMgrTest::TestItem;
using LevelMgrTest::TestLevelMgr;

// Names the items' images from a table instead of the resource catalog.
class NamedClouds : public Lumo::CloudsMoving {
public:
    using CloudsMoving::CloudsMoving;
    // Keyed by the item's address; an item missing from the map gets an empty name.
    std::map<const Lumo::titem*, std::string> names;

protected:
    std::string ImageNameOf(Lumo::titem& item) const override {
        auto found = names.find(&item);
        return found == names.end() ? "" : found->second;
    }
};

// The fixture scene: layers with multipliers 0, 0.25, 0.5 and 1, and the
// three-screen group "orchard.xml".
class CloudsMovingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.Ok());
        ASSERT_TRUE(mLevels.LoadLayersConfig("properties/layers_config.xml"));
        ASSERT_TRUE(mLevels.LoadLevels(Lumo::TLevelMgr::GetLevelsXmlPath()));
        mLevels.GetWorld().level = mLevels.GetLevel(0, "orchard.xml");
    }
    TestItem* AddCloud(const std::string& name, int layer, float x, float width) {
        TestItem* item = mLevels.Add(name, x, 50.0f);
        item->set_layer(layer);
        item->SetBounds(Lumo::FRect{x, 20.0f, width, 60.0f});
        mClouds.names[item] = name;
        return item;
    }

    InSceneFolder mFolder;
    TestLevelMgr mLevels;
    NamedClouds mClouds{&mLevels};
};

TEST_F(CloudsMovingTest, OnlyImagesNamedWithLowerCaseCloudOrOblakoDrift) {
    struct Case {
        const char* name;
        bool drifts;
    };
    const Case cases[] = {{"cloud_3", true},
                          {"oblako_02", true},
                          {"Cloud", false},
                          {"IMAGE_TREE", false},
                          {"", false}};
    for (const Case& c : cases) {
        AddCloud(c.name, 2, 100.0f, 200.0f);
    }
    // Layer 2 has the factor 0.5, so a drifting cloud moves 40 × 0.5 × 1 = 20 pixels: from 100 to
    // 120.
    mClouds.Update(1.0f);
    const auto& roots = mLevels.GetRoots();
    ASSERT_EQ(roots.size(), std::size(cases));
    for (size_t i = 0; i < roots.size(); ++i) {
        EXPECT_FLOAT_EQ(roots[i]->get_world_position_2d().x, cases[i].drifts ? 120.0f : 100.0f)
            << cases[i].name;
    }
}

TEST_F(CloudsMovingTest, CloudsMoveFortyPixelsASecondTimesTheirLayersFactor) {
    TestItem* half = AddCloud("cloud_1", 2, 100.0f, 200.0f);
    TestItem* still = AddCloud("cloud_2", 0, 100.0f, 200.0f);
    // 40 × 0.5 × 0.01 = 0.2 on layer 2, and nothing on layer 0, whose factor is 0; the y stays 50.
    mClouds.Update(0.01f);
    EXPECT_NEAR(half->get_world_position_2d().x, 100.2f, 1e-4f);
    EXPECT_FLOAT_EQ(half->get_world_position_2d().y, 50.0f);
    EXPECT_FLOAT_EQ(still->get_world_position_2d().x, 100.0f);
}

TEST_F(CloudsMovingTest, ACloudPastTheEndOfAThreeScreenStripReentersFromTheLeft) {
    TestItem* atEdge = AddCloud("cloud_1", 3, 1800.0f, 200.0f);  // left - width = 1600
    TestItem* past = AddCloud("cloud_2", 3, 1800.5f, 200.0f);
    // At factor 1 a cloud moves 0.4 pixels: one starting at the limit is still kept, while one
    // starting past it is placed at minus its width, -200, at the same y.
    mClouds.Update(0.01f);
    EXPECT_FLOAT_EQ(atEdge->get_world_position_2d().x, 1800.4f);
    EXPECT_FLOAT_EQ(past->get_world_position_2d().x, -200.0f);
    EXPECT_FLOAT_EQ(past->get_world_position_2d().y, 50.0f);
}

TEST_F(CloudsMovingTest, InAOneScreenGroupTheLimitIsZero) {
    // In a one-screen group the limit is 0: x 200 minus the width of 200 is not past it, while 201
    // is; Update(0) makes sure no drift is involved.
    mLevels.GetWorld().level = mLevels.GetLevel(0, "..\\escape.xml");
    TestItem* inside = AddCloud("cloud_1", 3, 200.0f, 200.0f);
    TestItem* past = AddCloud("cloud_2", 3, 201.0f, 200.0f);
    mClouds.Update(0.0f);
    EXPECT_FLOAT_EQ(inside->get_world_position_2d().x, 200.0f);
    EXPECT_FLOAT_EQ(past->get_world_position_2d().x, -200.0f);
}

// Only cloud_1 is gathered, so the later cloud stays at 0; after Reset both are gathered, and it
// moves 40 in one second on layer 3.
TEST_F(CloudsMovingTest, CloudsAreCollectedOnceUntilTheNextReset) {
    AddCloud("cloud_1", 3, 0.0f, 100.0f);
    mClouds.Update(0.0f);
    TestItem* later = AddCloud("cloud_2", 3, 0.0f, 100.0f);
    mClouds.Update(1.0f);
    EXPECT_EQ(mClouds.GetClouds().size(), 1u);
    EXPECT_FLOAT_EQ(later->get_world_position_2d().x, 0.0f);
    mClouds.Reset();
    EXPECT_TRUE(mClouds.GetClouds().empty());
    mClouds.Update(1.0f);
    EXPECT_EQ(mClouds.GetClouds().size(), 2u);
    EXPECT_FLOAT_EQ(later->get_world_position_2d().x, 40.0f);
}

}  // namespace
