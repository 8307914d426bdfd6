// The generated gardens as a player sees them: trees clear of the bushes in
// every level, the garden's things clear of the bottom bar, backdrops that
// run on without a seam, and leaves of the colours the hints give them.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BoundSampleSet.h"
#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "ManifestWriter.h"
#include "render/Image.h"
#include "render/imagelib/PictureLoader.h"
#include "world/scene/HierarchyFile.h"
#include "world/tree/TShapeMgr.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/TImgMgr.h"

namespace {

constexpr int kSceneGroups = 5;
constexpr int kSceneLevels = 8;
constexpr float kViewWidth = 800;
constexpr int kTreeItemType = 2;
constexpr int kDeviceItemType = 3;
constexpr int kParticleItemType = 5;
constexpr int kLeafShapeKind = 2;
constexpr int kFruitShapeKind = 5;

struct ScreenBox {
    float left, top, right, bottom;
    bool Overlaps(const ScreenBox& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    std::string Text() const {
        return std::to_string(static_cast<int>(left)) + ".." +
               std::to_string(static_cast<int>(right)) + " x " +
               std::to_string(static_cast<int>(top)) + ".." +
               std::to_string(static_cast<int>(bottom));
    }
};

// One item of a group scene where a level's view shows it: its box on the
// screen while the camera stands at that level.
struct SceneThing {
    std::string name;
    int type;
    ScreenBox box;
    float x, y;  // its place on the screen
};

// Hue in degrees, saturation and value from 0 to 1.
struct Hsv {
    float hue, saturation, value;
};

// Red, green and blue from 0 to 1 as hue, saturation and value.
Hsv HsvOf(double r, double g, double b) {
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    double hue = 0;
    if (high > low) {
        if (high == r) {
            hue = 60 * std::fmod((g - b) / (high - low) + 6, 6.0);
        } else if (high == g) {
            hue = 60 * ((b - r) / (high - low) + 2);
        } else {
            hue = 60 * ((r - g) / (high - low) + 4);
        }
    }
    return {static_cast<float>(hue), static_cast<float>(high > 0 ? (high - low) / high : 0),
            static_cast<float>(high)};
}

// The mean colour of a cel's opaque pixels.
Hsv MeanColourOfCel(const ImageLib::Image& picture, int cel, int cels) {
    const int width = picture.GetWidth() / cels;
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = cel * width; x < (cel + 1) * width; ++x) {
            const uint32_t p = picture.GetPixels()[y * picture.GetWidth() + x];
            if ((p >> 24) < 200) {
                continue;
            }
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
            ++count;
        }
    }
    if (count == 0) {
        return {0, 0, 0};
    }
    return HsvOf(r / (count * 255.0), g / (count * 255.0), b / (count * 255.0));
}

// The hue, saturation and value of one pixel.
Hsv HsvOfPixel(uint32_t p) {
    return HsvOf(((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0);
}

class GardenSceneSampleTest : public SampleTest::GeneratedSetTest {
protected:
    void SetUp() override {
        ASSERT_EQ(mSet.Error(), "");
        ASSERT_TRUE(mCatalogue.Load());
        ASSERT_TRUE(mShapes.LoadTreeShapes(Path("properties/tree_shapes.xml")));
        ASSERT_TRUE(mShapes.LoadTrees(Path("properties/trees.xml")));
        ASSERT_TRUE(mNames.Load(SampleTest::Inputs() + "/catalog/names.txt"));
        TiXmlDocument layers(Path("properties/layers_config.xml").c_str());
        ASSERT_TRUE(layers.LoadFile());
        for (const TiXmlElement* layer =
                 layers.FirstChildElement("LayersConfig")->FirstChildElement("Layer");
             layer != nullptr; layer = layer->NextSiblingElement("Layer")) {
            mShift.push_back(static_cast<float>(std::atof(layer->Attribute("shift_mult"))));
        }
    }

    std::unique_ptr<ImageLib::Image> Picture(const std::string& name) {
        const int id = mNames.Find(name);
        for (const SampleData::CatalogEntry& entry : mNames.Entries()) {
            if (entry.id == id) {
                return ImageLib::LoadPicture(Path(SampleData::ResourcePath(entry)));
            }
        }
        ADD_FAILURE() << "no picture " << name;
        return nullptr;
    }

    // Where the catalogue draws the picture when its pivot stands at (x, y).
    ScreenBox PictureBox(const std::string& name, float x, float y, float scaleX = 1,
                         float scaleY = 1) {
        const Lumo::ImageEntry* entry = mCatalogue.Find(name);
        EXPECT_TRUE(entry != nullptr && entry->image != nullptr) << name;
        if (entry == nullptr || entry->image == nullptr) {
            return {x, y, x, y};
        }
        const float w = static_cast<float>(entry->image->GetCelWidth());
        const float h = static_cast<float>(entry->image->GetCelHeight());
        const float left = x - entry->offsetX * std::fabs(scaleX);
        const float top = y - entry->offsetY * std::fabs(scaleY);
        return {left, top, left + w * std::fabs(scaleX), top + h * std::fabs(scaleY)};
    }

    // The box of a tree kind in a growth phase (-1: the last), its foot at
    // (0, 0): every part's picture drawn about its pivot, turned with its
    // branch; fruit hangs straight, leaves at the leaf scale of
    // falling_items.xml. Without the trunk it is the crown's box.
    ScreenBox TreeBox(const std::string& kind, int phaseIndex, bool withTrunk) {
        const Lumo::TreeDesc desc = mShapes.GetTreeKind(kind);
        EXPECT_FALSE(desc.phase_files.empty()) << kind;
        ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
        if (desc.phase_files.empty()) {
            return box;
        }
        const size_t index =
            phaseIndex < 0 ? desc.phase_files.size() - 1 : static_cast<size_t>(phaseIndex);
        Lumo::HierarchyFile phase;
        EXPECT_TRUE(phase.Load(Path("data/trees/" + desc.phase_files.at(index)))) << kind;
        if (phase.FirstShape() != nullptr) {
            AddPart(*phase.FirstShape(), 0, 0, 0, withTrunk, box);
        }
        return box;
    }

    int PhaseCount(const std::string& kind) {
        return static_cast<int>(mShapes.GetTreeKind(kind).phase_files.size());
    }

    void AddPart(const TiXmlElement& shape, float px, float py, float pangle, bool withTrunk,
                 ScreenBox& box) {
        const auto number = [&shape](const char* name) {
            const char* value = shape.Attribute(name);
            return value != nullptr ? static_cast<float>(std::atof(value)) : 0.0f;
        };
        const float c = std::cos(pangle), s = std::sin(pangle);
        const float x = px + number("x") * c + number("y") * s;
        const float y = py - number("x") * s + number("y") * c;
        const float angle = pangle + number("rot");
        const Lumo::ShapeTemplate* templ =
            mShapes.FindTemplate(static_cast<int>(number("template_id")));
        const Lumo::ImageEntry* entry =
            templ != nullptr ? mCatalogue.Find(templ->image_id) : nullptr;
        const bool counted = withTrunk || (templ != nullptr && templ->kind != 0);
        if (counted && entry != nullptr && entry->image != nullptr) {
            const bool fruit = templ->kind == kFruitShapeKind;
            const float turn = fruit ? 0.0f : angle;
            const float scale = templ->kind == kLeafShapeKind ? mShapes.GetLeafScale() : 1.0f;
            const float w = static_cast<float>(entry->image->GetCelWidth());
            const float h = static_cast<float>(entry->image->GetCelHeight());
            for (const auto& [cx, cy] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}}) {
                const float dx = (cx - entry->offsetX) * scale, dy = (cy - entry->offsetY) * scale;
                const float sx = x + dx * std::cos(turn) + dy * std::sin(turn);
                const float sy = y - dx * std::sin(turn) + dy * std::cos(turn);
                box = {std::min(box.left, sx), std::min(box.top, sy), std::max(box.right, sx),
                       std::max(box.bottom, sy)};
            }
        }
        for (const TiXmlElement* child : Lumo::HierarchyFile::ChildShapes(&shape)) {
            AddPart(*child, x, y, angle, withTrunk, box);
        }
    }

    // Everything of a group scene that the view of the level shows.
    std::vector<SceneThing> InView(int group, int level) {
        Lumo::HierarchyFile scene;
        EXPECT_TRUE(scene.Load(Path("data/levels/garden_" + std::to_string(group + 1) + ".xml")));
        std::vector<SceneThing> things;
        for (const TiXmlElement* shape : scene.TopShapes()) {
            const std::string name = shape->Attribute("str_id");
            const int layer = std::atoi(shape->Attribute("layer_idx"));
            const int type = std::atoi(shape->Attribute("item_type"));
            const float x = static_cast<float>(std::atof(shape->Attribute("x"))) -
                            kViewWidth * static_cast<float>(level) * mShift.at(layer);
            const float y = static_cast<float>(std::atof(shape->Attribute("y")));
            if (type == kParticleItemType) {
                continue;  // pollen or fireflies: no picture of their own
            }
            const char* scaleY = shape->Attribute("scale_y");
            ScreenBox box{x, y, x, y};
            if (type == kTreeItemType) {
                const ScreenBox tree = TreeBox(name, -1, true);
                box = {x + tree.left, y + tree.top, x + tree.right, y + tree.bottom};
            } else {
                box = PictureBox(name, x, y, 1, scaleY != nullptr ? std::atof(scaleY) : 1);
            }
            if (box.right > 0 && box.left < kViewWidth) {
                things.push_back({name, type, box, x, y});
            }
        }
        return things;
    }

    SampleTest::BoundSampleSet mSet{sRoot};
    Lumo::TImgMgr mCatalogue{mSet.Resources()};
    Lumo::TShapeMgr mShapes;
    SampleData::CatalogNames mNames;
    std::vector<float> mShift;
};

// A tree's buds and blossoms are only told apart from a flowering bush when
// no bush stands behind the tree, grown to its last phase, in any level.
TEST_F(GardenSceneSampleTest, TreesStandClearOfBushesInEveryLevel) {
    for (int group = 0; group < kSceneGroups; ++group) {
        for (int level = 0; level < kSceneLevels; ++level) {
            SCOPED_TRACE("level " + std::to_string(group * kSceneLevels + level));
            const std::vector<SceneThing> things = InView(group, level);
            int trees = 0, bushes = 0;
            for (const SceneThing& tree : things) {
                if (tree.type != kTreeItemType) {
                    continue;
                }
                ++trees;
                for (const SceneThing& bush : things) {
                    if (bush.type == kTreeItemType || bush.name.find("bush") == std::string::npos) {
                        continue;
                    }
                    ++bushes;
                    EXPECT_FALSE(tree.box.Overlaps(bush.box))
                        << tree.name << " at " << tree.box.Text() << ", " << bush.name << " at "
                        << bush.box.Text();
                }
            }
            EXPECT_GE(trees, 1);
            EXPECT_GE(bushes, 1);
        }
    }
}

// The garden's fountain or pond, its devices and its bed stand wholly above
// the bottom bar and beside its level label, score bar and face, and below
// the trees' crowns, in every level.
TEST_F(GardenSceneSampleTest, TheGardensThingsStandInViewClearOfTheBarAndTheCrowns) {
    TiXmlDocument hud(Path("properties/hud.xml").c_str());
    ASSERT_TRUE(hud.LoadFile());
    std::map<std::string, std::pair<float, float>> places;
    for (const TiXmlElement* item = hud.FirstChildElement("HudItems")->FirstChildElement("Item");
         item != nullptr; item = item->NextSiblingElement("Item")) {
        places[item->Attribute("id")] = {static_cast<float>(std::atof(item->Attribute("x"))),
                                         static_cast<float>(std::atof(item->Attribute("y")))};
    }
    const auto drawnAt = [&](const std::string& id, const std::string& picture) {
        const Lumo::ImageEntry* entry = mCatalogue.Find(picture);
        EXPECT_TRUE(entry != nullptr && entry->image != nullptr) << picture;
        const auto [x, y] = places.at(id);
        return ScreenBox{x, y, x + static_cast<float>(entry->image->GetCelWidth()),
                         y + static_cast<float>(entry->image->GetCelHeight())};
    };
    const Lumo::ImageEntry* bar = mCatalogue.Find("hud");
    ASSERT_TRUE(bar != nullptr && bar->image != nullptr);
    const std::vector<std::pair<std::string, ScreenBox>> hudParts = {
        {"the bar",
         ScreenBox{0, 600.0f - static_cast<float>(bar->image->GetCelHeight()), 800, 600}},
        {"the level label", drawnAt("level_label", "button_yellow_norm")},
        {"the score bar", drawnAt("TodayScoreBar", "scores_bar")},
        {"the face", drawnAt("hud_hero_backgr", "hud_hero_backgr")},
    };
    for (int group = 0; group < kSceneGroups; ++group) {
        for (int level = 0; level < kSceneLevels; ++level) {
            SCOPED_TRACE("level " + std::to_string(group * kSceneLevels + level));
            const std::vector<SceneThing> things = InView(group, level);
            std::vector<SceneThing> garden;
            for (const SceneThing& thing : things) {
                const bool water = thing.name.rfind("fan_fuontain_", 0) == 0 ||
                                   thing.name.rfind("fan_river_", 0) == 0;
                const bool ownSlice = thing.box.left >= 0 && thing.box.right <= kViewWidth;
                if ((water || thing.type == kDeviceItemType) && ownSlice) {
                    garden.push_back(thing);
                }
            }
            EXPECT_EQ(garden.size(), 5u);  // water, three device places, the bed
            for (const SceneThing& thing : garden) {
                for (const auto& [part, box] : hudParts) {
                    EXPECT_FALSE(thing.box.Overlaps(box))
                        << thing.name << " at " << thing.box.Text() << " behind " << part;
                }
                for (const SceneThing& tree : things) {
                    if (tree.type != kTreeItemType) {
                        continue;
                    }
                    for (int phase = 0; phase < PhaseCount(tree.name); ++phase) {
                        const ScreenBox crown = TreeBox(tree.name, phase, false);
                        const ScreenBox placed{tree.x + crown.left, tree.y + crown.top,
                                               tree.x + crown.right, tree.y + crown.bottom};
                        EXPECT_FALSE(thing.box.Overlaps(placed))
                            << thing.name << " at " << thing.box.Text() << " before the crown of "
                            << tree.name << " in phase " << phase << " at " << placed.Text();
                    }
                }
            }
        }
    }
}

// Whatever the player sets in the bed's garden slot, a bed or a decoration
// of the map shop, stands in every level at the bed's holder: its scene is
// there, every picture of it is found, and the item keeps to the bed's place,
// which the test above keeps clear of the bottom bar, its label and the
// crowns.
TEST_F(GardenSceneSampleTest, EveryItemOfTheBedsSlotStandsInTheBedsPlace) {
    ScreenBox place{0, 0, 0, 0};
    float holderX = 0, holderY = 0;
    int holders = 0;
    for (const SceneThing& thing : InView(0, 0)) {
        if (thing.type == kDeviceItemType && thing.name.rfind("garden_bed_", 0) == 0) {
            place = thing.box;
            holderX = thing.x;
            holderY = thing.y;
            ++holders;
        }
    }
    ASSERT_EQ(holders, 1);
    TiXmlDocument shops(Path("properties/all.xml").c_str());
    ASSERT_TRUE(shops.LoadFile());
    const TiXmlElement* pages =
        shops.FirstChildElement("root")->FirstChildElement("map_shop")->FirstChildElement("pages");
    ASSERT_NE(pages, nullptr);
    std::vector<std::string> items;
    for (const TiXmlElement* page = pages->FirstChildElement("page"); page != nullptr;
         page = page->NextSiblingElement("page")) {
        for (const TiXmlElement* item = page->FirstChildElement("item"); item != nullptr;
             item = item->NextSiblingElement("item")) {
            if (std::string(item->Attribute("purp")) != "0") {
                items.push_back(item->Attribute("img"));
            }
        }
    }
    EXPECT_GE(items.size(), 10u);
    for (const std::string& item : items) {
        SCOPED_TRACE(item);
        Lumo::HierarchyFile scene;
        ASSERT_TRUE(scene.Load(Path("data/levels/" + item + ".lvl")));
        const TiXmlElement* root = scene.FirstShape();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(root->Attribute("str_id")), item);
        const char* scaleX = root->Attribute("scale_x");
        const char* scaleY = root->Attribute("scale_y");
        const ScreenBox box =
            PictureBox(item, holderX, holderY, scaleX != nullptr ? std::atof(scaleX) : 1,
                       scaleY != nullptr ? std::atof(scaleY) : 1);
        EXPECT_TRUE(box.left >= place.left && box.right <= place.right && box.top >= place.top &&
                    box.bottom <= place.bottom)
            << "at " << box.Text() << ", the bed's place " << place.Text();
        for (const TiXmlElement* child : Lumo::HierarchyFile::ChildShapes(root)) {
            const Lumo::ImageEntry* entry = mCatalogue.Find(child->Attribute("str_id"));
            EXPECT_TRUE(entry != nullptr && entry->image != nullptr) << child->Attribute("str_id");
        }
    }
}

// A backdrop is laid down every 800 pixels of its layer, so the views show
// its right edge against its left: the two must run on into each other.
TEST_F(GardenSceneSampleTest, BackdropsTileWithoutASeam) {
    for (const char* name : {"zadnik_01", "back_level1_trees_river_1", "back_level2_trees_river_2",
                             "zadnik_02", "zadnik_03"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<ImageLib::Image> picture = Picture(name);
        ASSERT_NE(picture, nullptr);
        const int w = picture->GetWidth();
        const uint32_t* px = picture->GetPixels();
        // Across the edge, colours differ no more than between neighbours.
        const auto difference = [](uint32_t a, uint32_t b) {
            int sum = 0;
            for (int shift : {0, 8, 16, 24}) {
                sum += std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                static_cast<int>((b >> shift) & 0xFF));
            }
            return sum;
        };
        double across = 0, within = 0;
        for (int y = 0; y < picture->GetHeight(); ++y) {
            const uint32_t* row = px + y * w;
            across += difference(row[w - 1], row[0]);
            within += difference(row[w - 2], row[w - 1]) + difference(row[0], row[1]);
        }
        EXPECT_LE(across, within / 2 * 1.5 + picture->GetHeight() * 2.0);
    }
}

// The hints call a fresh leaf and a bud green, a withered leaf yellow and a
// golden leaf golden: the pictures must show those colours, not an olive or
// a brown.
TEST_F(GardenSceneSampleTest, LeavesAreTheColoursTheHintsGiveThem) {
    struct Expected {
        std::string picture;
        int cel, cels;
        float minHue, maxHue, minSaturation, minValue;
    };
    constexpr float kGreenFrom = 75, kGreenTo = 160;
    constexpr float kYellowFrom = 40, kYellowTo = 62;
    std::vector<Expected> cases;
    for (const char* kind : {"apple", "Cherri", "Pear", "orange", "wine", "fenwold"}) {
        const std::string leaf = std::string(kind) + "_lf_0_0";
        if (mNames.Find(leaf) < 0) {
            continue;
        }
        cases.push_back({leaf, 0, 2, kGreenFrom, kGreenTo, 0.35f, 0.45f});
        cases.push_back({leaf, 1, 2, kYellowFrom, kYellowTo, 0.5f, 0.7f});
    }
    cases.push_back({"golden_leaf", 0, 2, kYellowFrom, kYellowTo, 0.6f, 0.75f});
    cases.push_back({"money_leaf", 1, 2, kYellowFrom, kYellowTo, 0.5f, 0.75f});
    cases.push_back({"apple_lfovary_0_0", 0, 1, kGreenFrom, kGreenTo, 0.35f, 0.45f});
    cases.push_back({"leaf_down_apple", 0, 8, kGreenFrom, kGreenTo, 0.35f, 0.45f});
    cases.push_back({"leaf_down_golden", 0, 8, kYellowFrom, kYellowTo, 0.6f, 0.75f});
    ASSERT_GE(cases.size(), 10u);
    for (const Expected& c : cases) {
        const std::unique_ptr<ImageLib::Image> picture = Picture(c.picture);
        ASSERT_NE(picture, nullptr) << c.picture;
        const Hsv colour = MeanColourOfCel(*picture, c.cel, c.cels);
        const std::string what = c.picture + " cel " + std::to_string(c.cel) + ": hue " +
                                 std::to_string(colour.hue) + " saturation " +
                                 std::to_string(colour.saturation) + " value " +
                                 std::to_string(colour.value);
        EXPECT_TRUE(colour.hue >= c.minHue && colour.hue <= c.maxHue) << what;
        EXPECT_GE(colour.saturation, c.minSaturation) << what;
        EXPECT_GE(colour.value, c.minValue) << what;
    }
}

// The first hints send the player to the tree's buds: at play scale a bud
// must catch the eye on the green hill behind the tree, so it is big enough to
// notice, its body is light, and a dark outline rings it.
TEST_F(GardenSceneSampleTest, BudsStandOutAtAGlance) {
    int kinds = 0;
    for (const char* kind : {"apple", "Cherri", "Pear", "orange", "wine", "fenwold"}) {
        const std::string bud = std::string(kind) + "_lfovary_0_0";
        if (mNames.Find(bud) < 0) {
            continue;
        }
        ++kinds;
        const std::unique_ptr<ImageLib::Image> picture = Picture(bud);
        ASSERT_NE(picture, nullptr) << bud;
        const int w = picture->GetWidth(), h = picture->GetHeight();
        EXPECT_GE(w, 20) << bud;
        EXPECT_GE(h, 28) << bud;
        const auto alpha = [&](int x, int y) {
            return x < 0 || y < 0 || x >= w || y >= h ? 0u : picture->GetPixels()[y * w + x] >> 24;
        };
        // An opaque pixel beside a clear one is the outline; the rest, two
        // pixels or more from any clear pixel, is the body.
        double rim = 0, body = 0;
        int rimCount = 0, bodyCount = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (alpha(x, y) < 250) {
                    continue;
                }
                int nearest = 3;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        if (alpha(x + dx, y + dy) < 128) {
                            nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
                        }
                    }
                }
                const float value = HsvOfPixel(picture->GetPixels()[y * w + x]).value;
                if (nearest == 1) {
                    rim += value, ++rimCount;
                } else if (nearest == 3) {
                    body += value, ++bodyCount;
                }
            }
        }
        ASSERT_GT(rimCount, 0) << bud;
        ASSERT_GT(bodyCount, 0) << bud;
        EXPECT_GE(body / bodyCount, 0.7) << bud << " has a dull body";
        EXPECT_LE(rim / rimCount, 0.45) << bud << " has no dark outline";
    }
    EXPECT_GE(kinds, 1);
}

// The fertilizer's shop and play-screen pictures read as fertilizer: a
// sizeable green label on the sack, not a plain brown or grey shape.
TEST_F(GardenSceneSampleTest, FertilizerPicturesCarryAGreenLabel) {
    for (const char* name : {"preview_manure_1", "preview_manure_2", "shop_manure_1"}) {
        const std::unique_ptr<ImageLib::Image> picture = Picture(name);
        ASSERT_NE(picture, nullptr) << name;
        int opaque = 0, green = 0;
        const int pixels = picture->GetWidth() * picture->GetHeight();
        for (int i = 0; i < pixels; ++i) {
            const uint32_t p = picture->GetPixels()[i];
            if ((p >> 24) < 200) {
                continue;
            }
            ++opaque;
            const Hsv colour = HsvOfPixel(p);
            green += colour.hue >= 75 && colour.hue <= 160 && colour.saturation >= 0.4f &&
                     colour.value >= 0.35f;
        }
        ASSERT_GT(opaque, 0) << name;
        EXPECT_GE(static_cast<double>(green) / opaque, 0.1) << name;
    }
}

}  // namespace
