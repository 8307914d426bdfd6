/*
 * Checks the generated map against the game's own map loader and against the generated levels
 * file. It covers land count, numbering and buttons, and the slots the levels need. It checks that
 * land pictures are opaque shapes that hold their tree points and never overlap on screen. It also
 * checks that every comic a level opens is showable and has pages. Pictures are looked up by name
 * in the inputs' catalog and loaded from the program folder.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "ManifestWriter.h"
#include "game/map/ComicPages.h"
#include "game/map/MapLayout.h"
#include "render/imagelib/PictureLoader.h"

namespace {

using Lumo::MapLayout;

// The generated map: its layout file and its land pictures.
class MapSampleTest : public SampleTest::GeneratedSetTest {
protected:
    // Loads the layout as it stands for the given count of won levels. A failed load is recorded
    // as a test failure, but the layout is still returned so later checks can report on it.
    static MapLayout ReadMap(int won) {
        MapLayout layout;
        std::string error;
        EXPECT_TRUE(MapLayout::Load(Path("properties/map.xml"), won, layout, error)) << error;
        return layout;
    }

    // Reloads the catalog on each call, then finds the entry with the name's id to build the
    // picture's path.
    static std::unique_ptr<ImageLib::Image> Picture(const std::string& name) {
        SampleData::CatalogNames names;
        EXPECT_TRUE(names.Load(SampleTest::Inputs() + "/catalog/names.txt"));
        const int id = names.Find(name);
        for (const SampleData::CatalogEntry& entry : names.Entries()) {
            if (entry.id == id) {
                return ImageLib::LoadPicture(Path(SampleData::ResourcePath(entry)));
            }
        }
        ADD_FAILURE() << "no picture " << name;
        return nullptr;
    }

    // Any alpha above zero counts as opaque. Points off the picture count as clear, so callers can
    // test shifted coordinates without a range check.
    static bool Opaque(const ImageLib::Image& picture, int x, int y) {
        if (x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight()) {
            return false;
        }
        return (picture.GetPixels()[y * picture.GetWidth() + x] >> 24) != 0;
    }

    // Every open_court_id of the levels, whatever element holds it.
    static void CollectOpenSlots(const TiXmlElement& element, std::set<int>& slots) {
        int id = -1;
        // Negative ids are skipped, so neither the -1 default nor an explicit negative value adds
        // a slot.
        if (element.QueryIntAttribute("open_court_id", &id) == TIXML_SUCCESS && id >= 0) {
            slots.insert(id);
        }
        for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            CollectOpenSlots(*child, slots);
        }
    }
};

TEST_F(MapSampleTest, FortyLandsWithLightsButtonsAndSlotsInOrder) {
    const MapLayout layout = ReadMap(40);
    EXPECT_EQ(layout.levelLimit, -1);
    ASSERT_EQ(layout.lands.size(), 40u);
    for (size_t k = 0; k < layout.lands.size(); ++k) {
        const MapLayout::Land& land = layout.lands[k];
        // Lands are numbered from 1 and level indexes from 0, so land k+1 belongs to level k.
        EXPECT_EQ(land.id, static_cast<int>(k) + 1);
        EXPECT_EQ(land.levelIndex, static_cast<int>(k));
        EXPECT_TRUE(land.hasLight) << land.id;
        EXPECT_EQ(land.treePoints.size(), 2u) << land.id;
    }
    // Button ids 0 to 4 map to these text keys in order; the last button has no text.
    const char* const texts[] = {"IDS_PLAY", "IDS_MENU", "IDS_MAP_SHOP", "IDS_CANCEL", ""};
    ASSERT_EQ(layout.buttons.size(), 5u);
    for (int id = 0; id < 5; ++id) {
        EXPECT_EQ(layout.FindButton(id)->textKey, texts[id]);
    }
    EXPECT_EQ(layout.animationCount, 1);
    EXPECT_EQ(layout.lightSpots.size(), 2u);

    std::set<int> slotIds;
    for (size_t i = 0; i < layout.slots.size(); ++i) {
        EXPECT_EQ(layout.slots[i].id, static_cast<int>(i));
        slotIds.insert(layout.slots[i].id);
    }
    TiXmlDocument levels;
    ASSERT_TRUE(levels.LoadFile(Path("properties/levels.xml").c_str()));
    // Slot 7 is required even when no level names it; the levels' open_court_id values are added
    // to it.
    std::set<int> needed = {7};
    CollectOpenSlots(*levels.RootElement(), needed);
    for (int slot : needed) {
        EXPECT_EQ(slotIds.count(slot), 1u) << "slot " << slot;
    }
}

TEST_F(MapSampleTest, PlotsAreOpaqueShapesThatNeverOverlapAndHoldTheirTrees) {
    const MapLayout layout = ReadMap(40);
    std::vector<std::unique_ptr<ImageLib::Image>> plots;
    for (const MapLayout::Land& land : layout.lands) {
        plots.push_back(Picture(MapLayout::PlotImageName(land.id)));
        ASSERT_NE(plots.back(), nullptr);
        const ImageLib::Image& plot = *plots.back();
        // A transparent surround and an opaque middle: the shape is the hit mask.
        EXPECT_FALSE(Opaque(plot, 0, 0)) << land.id;
        EXPECT_TRUE(Opaque(plot, plot.GetWidth() / 2, plot.GetHeight() / 2)) << land.id;
        const auto won = Picture(MapLayout::WonImageName(land.id));
        ASSERT_NE(won, nullptr);
        EXPECT_EQ(won->GetWidth(), plot.GetWidth());
        EXPECT_EQ(land.wonX, land.x);
        for (const auto& point : land.treePoints) {
            // Tree points are in screen coordinates; subtracting the land's position turns them
            // into coordinates within its picture.
            EXPECT_TRUE(Opaque(plot, point.first - land.x, point.second - land.y))
                << "tree of land " << land.id;
        }
        EXPECT_NE(Picture(MapLayout::LightImageName(land.id)), nullptr);
    }
    // Each pair of lands is checked once. A pixel of picture a moves to the screen at la.x + x and
    // then into picture b by subtracting lb.x. For example, with land a at x 100 and land b at x
    // 130, a's column 40 is b's column 10. FAIL ends the test at the first overlap found.
    for (size_t a = 0; a < plots.size(); ++a) {
        for (size_t b = a + 1; b < plots.size(); ++b) {
            const MapLayout::Land& la = layout.lands[a];
            const MapLayout::Land& lb = layout.lands[b];
            for (int y = 0; y < plots[a]->GetHeight(); ++y) {
                for (int x = 0; x < plots[a]->GetWidth(); ++x) {
                    if (Opaque(*plots[a], x, y) &&
                        Opaque(*plots[b], la.x + x - lb.x, la.y + y - lb.y)) {
                        FAIL() << "lands " << la.id << " and " << lb.id << " overlap";
                    }
                }
            }
        }
    }
}

TEST_F(MapSampleTest, EveryLevelComicIsShowableAndHasPages) {
    TiXmlDocument levels;
    ASSERT_TRUE(levels.LoadFile(Path("properties/levels.xml").c_str()));
    // The levels stand in one "Levels" element per group.
    std::vector<std::string> comics;
    for (const TiXmlElement* group = levels.FirstChildElement("Levels"); group != nullptr;
         group = group->NextSiblingElement("Levels")) {
        for (const TiXmlElement* level = group->FirstChildElement("Level"); level != nullptr;
             level = level->NextSiblingElement("Level")) {
            // Levels without open_comix add nothing; a comic opened by several levels is listed
            // once for each of them.
            if (const char* name = level->Attribute("open_comix")) {
                comics.push_back(name);
            }
        }
    }
    ASSERT_FALSE(comics.empty());
    for (const std::string& name : comics) {
        // IsShowable is given the whole list of comic names the levels open.
        EXPECT_TRUE(Lumo::ComicPages::IsShowable(name, comics)) << name;
        // The loader callback only answers whether the page picture, found by adding .png to the
        // path, loads from the program folder.
        const int pages = Lumo::ComicPages::LoadPages(name, [](const std::string& path) {
            return ImageLib::LoadPicture(Path(path + ".png")) != nullptr;
        });
        EXPECT_GE(pages, 1) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(Path("properties/mapcomix.xml")));
}

}  // namespace
