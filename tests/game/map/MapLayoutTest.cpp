/*
 * Tests how MapLayout reads a map description from XML: buttons, lands, lights, garden slots, the
 * level limit, animations and light spots. ReadLayout parses a string in memory and hands its root
 * element to MapLayout::Read along with the count of won levels. Other tests call the parsing and
 * naming helpers directly, or MapLayout::Load on a temporary file. Load's error reporting is
 * checked too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TempDir.h"
#include "data/TiXmlDocument.h"
#include "game/map/MapLayout.h"

namespace {

using Lumo::MapLayout;

// A missing root element fails the test but returns an empty layout, so the calling test runs on
// without dereferencing null.
MapLayout ReadLayout(const std::string& xml, int won) {
    Lumo::TiXmlDocument document(false);
    document.LoadFromMemory(xml.data(), xml.size());
    const TiXmlElement* root = document.FirstChildElement("root");
    EXPECT_NE(root, nullptr);
    return root == nullptr ? MapLayout() : MapLayout::Read(*root, won);
}

// The fixture packs in the edge cases. Button id 2 appears twice and id 7 is out of range. A pos
// element has no coordinates. Only one lightspot is whole and named; the others have an odd count,
// a non-number, an empty image or an empty list.
const char* const kMap = R"(<root luc="10">
  <button id="0" x="10" y="550" text="IDS_PLAY"/>
  <button id="4" x="770" y="5"/>
  <button id="2" x="1" y="2" text="IDS_MAP_SHOP"/>
  <button id="2" x="300" y="550" text="IDS_MAP_SHOP"/>
  <button id="7" x="9" y="9"/>
  <lands>
    <land id="1" lvl_idx="0" x="100" y="200" ux="98" uy="198" tpos="110,210;120,220;130,230"/>
    <land id="2" lvl_idx="1" x="150" y="260" ux="148" uy="258" tpos="160,270"/>
  </lands>
  <lights><light x="90" y="190"/><light x="140" y="250"/><light x="1" y="1"/></lights>
  <up_pos><pos id="0" x="5" y="6"/><pos id="1"/><pos id="2" x="400" y="300"/></up_pos>
  <animations>
    <animation/>
    <lightspot img="spark" v="10,20,30,40"/>
    <lightspot img="spark" v="10,20,30"/>
    <lightspot img="spark" v="10,x"/>
    <lightspot img="" v="1,2"/>
    <lightspot img="spark" v=""/>
  </animations>
</root>)";

// With won = 1 only the land at lvl_idx 0 counts as won. So only that land reads its tpos, and it
// keeps just the first two of its three points.
TEST(MapLayoutTest, ReadsButtonsLandsLightsSlotsAndLimit) {
    const MapLayout layout = ReadLayout(kMap, 1);
    EXPECT_EQ(layout.levelLimit, 10);

    // Ids outside 0..4 are ignored; a later element replaces an earlier one.
    ASSERT_EQ(layout.buttons.size(), 3u);
    ASSERT_NE(layout.FindButton(2), nullptr);
    EXPECT_EQ(layout.FindButton(2)->x, 300);
    EXPECT_EQ(layout.FindButton(4)->textKey, "");
    EXPECT_EQ(layout.FindButton(1), nullptr);

    ASSERT_EQ(layout.lands.size(), 2u);
    const MapLayout::Land& first = layout.lands[0];
    EXPECT_EQ(first.wonX, 98);
    EXPECT_TRUE(first.hasLight);
    EXPECT_EQ(first.lightX, 90);
    // At most two tree points, read only for won lands.
    EXPECT_EQ(first.treePoints, (MapLayout::Points{{110, 210}, {120, 220}}));
    EXPECT_TRUE(layout.lands[1].treePoints.empty());
    // Lights pair with lands in document order: the second light's y of 250 goes to the second
    // land.
    EXPECT_EQ(layout.lands[1].lightY, 250);

    // The pos with id 1 has no x or y, so it reads 0 for x.
    ASSERT_EQ(layout.slots.size(), 3u);
    EXPECT_EQ(layout.slots[1].x, 0);
    EXPECT_EQ(layout.slots[2].id, 2);
    // Only the one plain animation element is counted; lightspot elements do not add to it.
    EXPECT_EQ(layout.animationCount, 1);
    // Only the whole lightspot with a name survives.
    ASSERT_EQ(layout.lightSpots.size(), 1u);
    EXPECT_EQ(layout.lightSpots[0].points, (MapLayout::Points{{10, 20}, {30, 40}}));
}

TEST(MapLayoutTest, LimitIsMinusOneWithoutAttribute) {
    EXPECT_EQ(ReadLayout("<root/>", 0).levelLimit, -1);
}

// A point list must parse completely. Spaces and minus signs are accepted. Any odd count, decimal,
// empty field, out-of-range number or empty text rejects the whole list, rather than keeping the
// pairs before the fault.
TEST(MapLayoutTest, LightSpotPointListsNeedWholePairs) {
    const struct {
        const char* text;
        MapLayout::Points points;
    } cases[] = {
        {"1,2", {{1, 2}}},     {" 3 , -4 ,5,6", {{3, -4}, {5, 6}}},
        {"1,2,3", {}},         {"1,two", {}},
        {"1.5,2", {}},         {"1,,2", {}},
        {"99999999999,1", {}}, {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapLayout::ParseLightSpotPoints(c.text), c.points) << c.text;
    }
}

TEST(MapLayoutTest, LandPicturesAreNamedWithTwoDigits) {
    EXPECT_EQ(MapLayout::PlotImageName(1), "BASE_BACKGROUND_LEVEL_01");
    EXPECT_EQ(MapLayout::WonImageName(40), "BASE_BACKGROUND_ONE_LEVEL_40");
    EXPECT_EQ(MapLayout::LightImageName(7), "BASE_BACKGROUND_LIGHT_07");
}

// Every case reuses the same path, so the file from the previous case is removed first. Each
// failure, whether no file, truncated XML or the wrong root, must name the file in the error and
// leave the layout without buttons.
TEST(MapLayoutTest, LoadNamesTheFileWhenItCannotBeRead) {
    LumoTest::TempDir dir;
    const struct {
        const char* contents;  // nullptr: no file
        bool loads;
    } cases[] = {
        {nullptr, false}, {"<root", false}, {"<other/>", false}, {"<root luc=\"3\"/>", true}};
    for (const auto& c : cases) {
        const std::string path = (dir / "map.xml").string();
        std::remove(path.c_str());
        if (c.contents != nullptr) {
            LumoTest::WriteFile(path, c.contents);
        }
        MapLayout layout;
        std::string error;
        EXPECT_EQ(MapLayout::Load(path, 0, layout, error), c.loads);
        if (!c.loads) {
            EXPECT_NE(error.find("map.xml"), std::string::npos) << error;
            EXPECT_TRUE(layout.buttons.empty());
        } else {
            EXPECT_EQ(layout.levelLimit, 3);
        }
    }
}

}  // namespace
