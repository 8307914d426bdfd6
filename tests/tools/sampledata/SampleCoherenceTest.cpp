// The sample set the build writes beside the programs holds together as one
// game: the map leads to every level and every level to the map, what the
// levels unlock, force and open exists, the forced purchases can be paid from
// the wins before them, every start-level page has its text, and a gardener
// reaches each level's first target within its time. Each failure names the
// level and what is wrong with it.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../world/support/SampleLevelHarness.h"
#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/hud/Hud.h"
#include "game/map/ComicPages.h"
#include "game/map/MapLayout.h"
#include "platform/files/UserFolders.h"
#include "render/MemoryImage.h"
#include "render/imagelib/PictureLoader.h"
#include "world/levels/LevelCatalog.h"
#include "world/levels/LevelKindCatalog.h"
#include "world/scene/HierarchyFile.h"

namespace {

constexpr int kCoherenceGroups = 5;
constexpr int kCoherenceLevelsPerGroup = 8;
constexpr int kLevelCount = kCoherenceGroups * kCoherenceLevelsPerGroup;

std::string InSet(const std::string& relative) {
    return Lumo::Platform::ProgramFolder() + relative;
}

std::string CoherenceGroupFile(int group) {
    return "garden_" + std::to_string(group + 1) + ".xml";
}

std::string LevelName(const Lumo::LevelDesc& level) {
    return "level " + std::to_string(level.global_id);
}

// Every item of a shop by name, whether the player has unlocked it or not.
std::map<std::string, int> CostsOf(const Lumo::ShopCatalogue& shop) {
    std::map<std::string, int> costs;
    for (const Lumo::ShopItem& item : shop.GetLockedItems()) {
        costs.emplace(item.name, item.cost);
    }
    return costs;
}

// Splits a comma-separated list of names, dropping empty parts.
std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    std::stringstream parts(list);
    std::string name;
    while (std::getline(parts, name, ',')) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

class SampleCoherenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCatalog.LoadLevels(InSet("properties/levels.xml")));
        for (int group = 0; group < kCoherenceGroups; ++group) {
            for (int id = 0; id < mCatalog.GetLevelCount(CoherenceGroupFile(group)); ++id) {
                mLevels.push_back(mCatalog.GetLevel(id, CoherenceGroupFile(group)));
            }
        }
        ASSERT_EQ(mLevels.size(), static_cast<size_t>(kLevelCount));
        std::string error;
        ASSERT_TRUE(Lumo::MapLayout::Load(InSet("properties/map.xml"), kLevelCount, mMap, error))
            << error;
        mConfig.Load();
        mMapShop = CostsOf(*mConfig.GetMapShop());
        mGameShop = CostsOf(*mConfig.GetGameShop());
        ASSERT_FALSE(mMapShop.empty());
        ASSERT_FALSE(mGameShop.empty());
    }

    Lumo::LevelKindCatalog mKinds{InSet("properties/pests.xml"),
                                  InSet("properties/falling_items.xml")};
    Lumo::LevelCatalog mCatalog{mKinds};
    std::vector<Lumo::LevelDesc> mLevels;  // by global id
    Lumo::MapLayout mMap;
    Lumo::ConfigMgr mConfig{InSet("properties/all.xml")};
    std::map<std::string, int> mMapShop, mGameShop;
};

TEST_F(SampleCoherenceTest, EveryLandLeadsToALevelAndEveryLevelHasALand) {
    std::set<int> landed;
    for (const Lumo::MapLayout::Land& land : mMap.lands) {
        EXPECT_TRUE(land.levelIndex >= 0 && land.levelIndex < kLevelCount)
            << "land " << land.id << " names level " << land.levelIndex << ", which is none";
        EXPECT_TRUE(landed.insert(land.levelIndex).second)
            << "land " << land.id << " names level " << land.levelIndex << " a second time";
    }
    for (const Lumo::LevelDesc& level : mLevels) {
        EXPECT_EQ(landed.count(level.global_id), 1u) << LevelName(level) << " has no land";
    }
}

TEST_F(SampleCoherenceTest, WhatALevelOpensUnlocksOrForcesExists) {
    std::set<int> slots;
    for (const Lumo::MapLayout::SlotPos& slot : mMap.slots) {
        slots.insert(slot.id);
    }
    std::vector<std::string> comics;
    for (const Lumo::LevelDesc& level : mLevels) {
        if (!level.open_comix.empty()) {
            comics.push_back(level.open_comix);
        }
    }
    for (const Lumo::LevelDesc& level : mLevels) {
        const std::string name = LevelName(level);
        EXPECT_EQ(slots.count(level.court_id), 1u)
            << name << ": its court " << level.court_id << " is no map slot";
        if (level.open_court_id >= 1) {
            EXPECT_EQ(slots.count(level.open_court_id), 1u)
                << name << ": the slot it opens, " << level.open_court_id << ", is no map slot";
        }
        if (!level.open_comix.empty()) {
            EXPECT_TRUE(Lumo::ComicPages::IsShowable(level.open_comix, comics))
                << name << ": its comic " << level.open_comix << " may not be shown";
            const std::string firstPage =
                InSet(Lumo::ComicPages::PagePath(level.open_comix, 1) + ".png");
            EXPECT_NE(ImageLib::LoadPicture(firstPage), nullptr)
                << name << ": its comic " << level.open_comix << " has no page 1";
        }
        for (const std::string& item : level.map_upgrades) {
            EXPECT_EQ(mMapShop.count(item), 1u)
                << name << ": it unlocks " << item << ", which the map shop does not sell";
        }
        for (const std::string& item : level.game_upgrades) {
            EXPECT_EQ(mGameShop.count(item), 1u)
                << name << ": it unlocks " << item << ", which the game shop does not sell";
        }
        for (const std::string& item : Names(level.force_buy)) {
            EXPECT_EQ(mMapShop.count(item) + mGameShop.count(item), 1u)
                << name << ": it forces " << item << ", which no shop sells";
        }
    }
}

// A win pays at least the level's first target; a forced item is bought
// right after the win that forces it, from what the wins so far paid less
// the forced items bought before.
TEST_F(SampleCoherenceTest, EachForcedItemIsPaidForByTheWinsBeforeIt) {
    long money = 0;
    for (const Lumo::LevelDesc& level : mLevels) {
        money += level.GetTask(0).score;
        for (const std::string& item : Names(level.force_buy)) {
            const auto map = mMapShop.find(item);
            const auto game = mGameShop.find(item);
            const int cost = map != mMapShop.end()     ? map->second
                             : game != mGameShop.end() ? game->second
                                                       : 0;
            EXPECT_LE(cost, money) << LevelName(level) << ": it forces " << item << " at " << cost
                                   << ", but the wins so far leave " << money;
            money -= cost;
        }
    }
}

TEST_F(SampleCoherenceTest, EveryLevelsStartPageHasItsText) {
    Lumo::TextMgr texts(InSet("properties/text.xml"));
    for (int page = 1; page <= kLevelCount; ++page) {
        const std::string key = "IDS_SLDLG_" + std::to_string(page);
        const char* text = texts.GetTextOfKey(key.c_str());
        EXPECT_TRUE(text != nullptr && *text != '\0')
            << "level " << page - 1 << ": its start page " << key << " has no text";
    }
}

// Each level's slice of its group scene has a cloud that drifts, on a layer
// slower than the camera, and a bush whose flowers and leaves file exists;
// the catalogue holds the light rays the play screen draws.
TEST_F(SampleCoherenceTest, EverySliceHasADriftingCloudAndABushWithItsAnimations) {
    TiXmlDocument layersFile(InSet("properties/layers_config.xml").c_str());
    ASSERT_TRUE(layersFile.LoadFile());
    std::vector<float> shift;
    for (const TiXmlElement* layer =
             layersFile.FirstChildElement("LayersConfig")->FirstChildElement("Layer");
         layer != nullptr; layer = layer->NextSiblingElement("Layer")) {
        shift.push_back(static_cast<float>(std::atof(layer->Attribute("shift_mult"))));
    }
    for (int group = 0; group < kCoherenceGroups; ++group) {
        Lumo::HierarchyFile scene;
        ASSERT_TRUE(scene.Load(InSet("data/levels/" + CoherenceGroupFile(group))))
            << CoherenceGroupFile(group);
        std::vector<int> clouds(kCoherenceLevelsPerGroup), bushes(kCoherenceLevelsPerGroup);
        for (const TiXmlElement* shape : scene.TopShapes()) {
            const std::string name = shape->Attribute("str_id");
            const size_t layer = static_cast<size_t>(std::atoi(shape->Attribute("layer_idx")));
            ASSERT_LT(layer, shift.size()) << name;
            const float x = static_cast<float>(std::atof(shape->Attribute("x")));
            const bool cloud = name.rfind("cloud_", 0) == 0 && shift[layer] < 1.0f;
            const bool bush =
                std::atoi(shape->Attribute("item_type")) == 0 &&
                name.find("bush") != std::string::npos &&
                std::ifstream(InSet("properties/bush" + name.substr(name.size() - 1) + ".xml"))
                    .good();
            // In view of a level when its layer's part of the screen holds it.
            for (int id = 0; id < kCoherenceLevelsPerGroup; ++id) {
                const float left = 800.0f * shift[layer] * static_cast<float>(id);
                const bool inView = x >= left && x < left + 800.0f;
                clouds[id] += cloud && inView;
                bushes[id] += bush && inView;
            }
        }
        for (int id = 0; id < kCoherenceLevelsPerGroup; ++id) {
            const int globalId = group * kCoherenceLevelsPerGroup + id;
            EXPECT_GE(clouds[id], 1) << "level " << globalId << " has no drifting cloud";
            EXPECT_GE(bushes[id], 1) << "level " << globalId << " has no bush with its file";
        }
    }
    EXPECT_NE(Lumo::ResCatalog::GetIdByName("light"), Lumo::ResCatalog::kNumResources);
}

// The gardener reaches the first target of every level within its time,
// pests aside; the targets rise from level to level, and each takes some
// playing. One test per group scene, so they run side by side.
class FortyLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(FortyLevelsTest, TheGardenerReachesTheFirstTaskOfEachLevelInTime) {
    int previousTarget = 0;
    for (int id = 0; id < kCoherenceLevelsPerGroup; ++id) {
        const int globalId = GetParam() * kCoherenceLevelsPerGroup + id;
        const LevelTest::FirstTaskRun run = LevelTest::PlayFirstTask(globalId);
        ASSERT_TRUE(run.started) << "level " << globalId << " does not start";
        EXPECT_GE(run.target, previousTarget)
            << "level " << globalId << ": its target " << run.target << " is below the "
            << previousTarget << " of the level before";
        previousTarget = run.target;
        EXPECT_GE(run.score, run.target)
            << "level " << globalId << ": the gardener reached " << run.score << " of "
            << run.target << " in its " << run.time << " s";
        EXPECT_GT(run.elapsed, run.time * 0.25)
            << "level " << globalId << ": its target " << run.target << " came after "
            << run.elapsed << " of its " << run.time << " s; the level is trivial";
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, FortyLevelsTest, ::testing::Range(0, kCoherenceGroups));

// How far a fruit's picture reaches from its stalk, where it hangs and
// about which it turns as it falls: the farthest pixel that is not clear.
float ReachFromPivot(const Lumo::ImageEntry& entry) {
    auto* picture = dynamic_cast<Lumo::MemoryImage*>(entry.image);
    if (picture == nullptr) {
        return static_cast<float>(entry.image->GetWidth() + entry.image->GetHeight());
    }
    const Lumo::Rect cel = picture->GetFirstCelRect();
    float reach = 0.0f;
    for (int y = 0; y < cel.mHeight; ++y) {
        for (int x = 0; x < cel.mWidth; ++x) {
            if ((picture->AccessPixels()[y * picture->GetWidth() + x] >> 24) != 0) {
                reach = std::max(reach, std::hypot(x - entry.offsetX, y - entry.offsetY));
            }
        }
    }
    return reach;
}

// The top of the play screen's bottom bar and of everything of the HUD that
// rises above it (the level label, the score bars, the hero's parchment).
int HudTop(LevelTest::SampleLevelHarness& level) {
    const Lumo::ImageEntry* bar = level.FindImage("hud");
    int top = bar != nullptr ? LevelTest::kScreenHeight - bar->image->GetHeight() : 0;
    for (const char* id :
         {"level_label", "MenuButton", "TimeBar", "AntiParasiteButton", "FertilizerButton",
          "TodayScoreBar", "TotalScoreBar", "hud_hero_backgr"}) {
        const Lumo::HudItem item = Lumo::Hud::GetItem(id);
        if (!item.id.empty()) {
            top = std::min(top, item.y);
        }
    }
    return top;
}

// A fruit that falls lands 20 pixels below its tree's foot and lies there
// turned any way: in every level, every fruit a tree can bear lies wholly
// above the HUD, so the player sees it and the hint about it points at it.
TEST(FallenFruitTest, FruitLandsAboveTheHudInEveryLevel) {
    LevelTest::SampleLevelHarness level;
    ASSERT_TRUE(level.Ok()) << level.Error();
    const int hudTop = HudTop(level);
    ASSERT_GT(hudTop, 300) << "no HUD layout";
    for (int globalId = 0; globalId < kLevelCount; ++globalId) {
        ASSERT_TRUE(level.Start(globalId, LevelTest::GardenPlan())) << "level " << globalId;
        for (Lumo::titem_tree* item : level.TreesOfLevel()) {
            Lumo::tree& tree = item->get_tree();
            const float landing = level.ScreenPlace(tree.get_trunk()).y + 20.0f;
            std::set<std::string> pictures = {"diamond", "wad"};
            for (int phase = 0; phase < tree.get_phase_count(); ++phase) {
                std::vector<Lumo::tshape*> fruits;
                Lumo::tshape::collect_by_kind(tree.get_phase_root(phase), Lumo::tshape::kFruit,
                                              fruits);
                for (Lumo::tshape* fruit : fruits) {
                    pictures.insert(fruit->get_shape_template()->image_id);
                }
            }
            for (const std::string& name : pictures) {
                const Lumo::ImageEntry* entry = level.FindImage(name);
                ASSERT_NE(entry, nullptr) << name;
                const float bottom = landing + ReachFromPivot(*entry);
                EXPECT_LE(bottom, static_cast<float>(hudTop))
                    << "level " << globalId << ": a fallen " << name << " of "
                    << tree.get_kind().name << " reaches down to y " << bottom
                    << ", under the HUD's top at " << hudTop;
            }
        }
    }
}

}  // namespace

namespace {

// The size of a picture of the set (0x0 when it cannot be read).
std::pair<int, int> PictureSize(const std::string& picture) {
    const std::unique_ptr<ImageLib::Image> image =
        ImageLib::LoadPicture(InSet("data/images/" + picture + ".png"));
    return image != nullptr ? std::make_pair(image->GetWidth(), image->GetHeight())
                            : std::make_pair(0, 0);
}

// The picture each map button shows when the mouse is not on it.
const std::map<int, std::string>& MapButtonPictures() {
    static const std::map<int, std::string> pictures = {{0, "init/button_green_norm"},
                                                        {1, "init/button_round_norm"},
                                                        {2, "init/button_green_norm"},
                                                        {3, "init/button_green_norm"},
                                                        {4, "init/button_close_norm"}};
    return pictures;
}

// The map's buttons stand over the map's lands: none may cover the middle of a
// land, where a player clicks to choose its level.
TEST_F(SampleCoherenceTest, NoMapButtonCoversTheMiddleOfALand) {
    const std::pair<int, int> plot = PictureSize("mapscreen/BASE_BACKGROUND_LEVEL_01");
    ASSERT_GT(plot.first, 0);
    for (const Lumo::MapLayout::Button& button : mMap.buttons) {
        std::pair<int, int> size = PictureSize(MapButtonPictures().at(button.id));
        ASSERT_GT(size.first, 0) << "button " << button.id;
        if (button.id == 0) {
            size.first -= 40;  // the play button is narrower than its picture
        }
        for (const Lumo::MapLayout::Land& land : mMap.lands) {
            const int x = land.x + plot.first / 2, y = land.y + plot.second / 2;
            EXPECT_FALSE(x >= button.x && x < button.x + size.first && y >= button.y &&
                         y < button.y + size.second)
                << "button " << button.id << " covers land " << land.id;
        }
    }
}

// A button cut by the screen's edge looks broken and is hard to hit: each
// map button's picture lies whole on the 800x600 screen.
TEST_F(SampleCoherenceTest, EveryMapButtonLiesWholeOnTheScreen) {
    for (const Lumo::MapLayout::Button& button : mMap.buttons) {
        const std::pair<int, int> size = PictureSize(MapButtonPictures().at(button.id));
        ASSERT_GT(size.first, 0) << "button " << button.id;
        EXPECT_GE(button.x, 0) << "button " << button.id;
        EXPECT_GE(button.y, 0) << "button " << button.id;
        EXPECT_LE(button.x + size.first, LevelTest::kScreenWidth) << "button " << button.id;
        EXPECT_LE(button.y + size.second, LevelTest::kScreenHeight) << "button " << button.id;
    }
}

}  // namespace
