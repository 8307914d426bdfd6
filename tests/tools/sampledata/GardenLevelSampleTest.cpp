// The garden levels of the set the build generated: their kinds, layers,
// scenes and pictures as the game's readers see them.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoundSampleSet.h"
#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "ManifestReader.h"
#include "render/Image.h"
#include "render/MemoryImage.h"
#include "world/levels/LevelCatalog.h"
#include "world/levels/LevelDesc.h"
#include "world/levels/LevelKindCatalog.h"
#include "world/scene/HierarchyFile.h"
#include "world/tree/TShapeMgr.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/KeyframeAnimation.h"
#include "world/visuals/ParticleEmitter.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TImgMgr.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

// Read once during static initialisation. SetUp joins it with "/catalog/names.txt", so the
// catalogue name list comes from the generator's inputs rather than from the generated set under
// Path.
const std::string kInputs = SampleTest::Inputs();

using SampleTest::ReadManifest;

// Five groups of eight make the forty levels, with global ids 0..39. The first test asserts both
// this count and the numbering.
constexpr int kGardenGroups = 5;
constexpr int kLevelsPerGroup = 8;
// Slice width in pixels. On a layer with shift multiplier s, level n's slice starts at 800 × s ×
// n.
constexpr float kScreenWidth = 800;
// Every level's wet and temp must fall inside each of these six kinds' ranges, so any of these
// trees can stand in any level.
const char* const kTreeKinds[] = {"Apple-tree",  "Cherry-tree", "Pear-tree",
                                  "Orange-tree", "Wine-tree",   "Fenwold-tree"};

// Maps group 0 to "garden_1.xml" and group 4 to "garden_5.xml". The level catalogue keys its
// levels by this name, and the group's scene under data/levels carries the same name.
std::string GroupFile(int group) {
    return "garden_" + std::to_string(group + 1) + ".xml";
}

// The names a level's events and generators bring in, each with the first
// level (global id) that has it.
std::map<std::string, int> FirstLevelOfEachKind(const std::vector<Lumo::LevelDesc>& levels) {
    // Maps each kind or weather name to the global id where it first appears.
    std::map<std::string, int> first;
    const auto see = [&first](const std::string& name, int globalId) {
        // emplace leaves an existing key untouched, so the first level seen for a name keeps its
        // id and later levels with the same name change nothing.
        first.emplace(name, globalId);  // levels come in global id order
    };
    for (const Lumo::LevelDesc& level : levels) {
        for (const auto& generator : level.generators) {
            see(generator.kind.name, level.global_id);
        }
        for (const auto& event : level.item_events) {
            see(event.kind.name, level.global_id);
        }
        for (const auto& event : level.pest_events) {
            see(event.kind.name, level.global_id);
        }
        for (const auto& event : level.raven_events) {
            see(event.kind.name, level.global_id);
        }
        for (const auto& event : level.weather_events) {
            // Weather gets one of three names: kRainy gives "rain", kSunny gives "sun", and any
            // other value gives "fair". This lets the expected table list weather next to pests
            // and items.
            see(event.weather == Lumo::WeatherEvent::kRainy   ? "rain"
                : event.weather == Lumo::WeatherEvent::kSunny ? "sun"
                                                              : "fair",
                level.global_id);
        }
    }
    return first;
}

// Counts the "Event" elements with the attribute and the "Item" generators
// in the file itself: the reader drops a name no kind has, so equal counts
// mean every name is known.
struct NamedEntries {
    // Tallies taken straight from the XML: "pest" attributes, "itm" attributes and "Item"
    // generators.
    size_t pests = 0, items = 0, generators = 0;
};

// Only direct "Event" children of "Events" and "Ravens" count, plus "Item" children of
// "FallingItems". A missing list adds zero, and an Event carrying both attributes counts once in
// each tally.
NamedEntries CountNamedEntries(const TiXmlElement& level) {
    NamedEntries counts;
    for (const char* list : {"Events", "Ravens"}) {
        const TiXmlElement* parent = level.FirstChildElement(list);
        for (const TiXmlElement* e = parent ? parent->FirstChildElement("Event") : nullptr;
             e != nullptr; e = e->NextSiblingElement("Event")) {
            // A bool converts to 0 or 1, so each present attribute adds exactly one.
            counts.pests += e->Attribute("pest") != nullptr;
            counts.items += e->Attribute("itm") != nullptr;
        }
    }
    const TiXmlElement* falling = level.FirstChildElement("FallingItems");
    for (const TiXmlElement* e = falling ? falling->FirstChildElement("Item") : nullptr;
         e != nullptr; e = e->NextSiblingElement("Item")) {
        ++counts.generators;
    }
    return counts;
}

// The sample set the build generated.
class GardenSampleTest : public SampleTest::GeneratedSetTest {
protected:
    // The LoadLevels callback records each group file in the order the catalogue reads them, for
    // the first test to compare. mPictures then gathers every catalogue entry name for the
    // membership checks below.
    void SetUp() override {
        ASSERT_TRUE(
            mCatalog.LoadLevels(Path("properties/levels.xml"),
                                [&](const std::string& file) { mGroupsRead.push_back(file); }));
        ASSERT_TRUE(mShapes.LoadTrees(Path("properties/trees.xml")));
        ASSERT_TRUE(mNames.Load(kInputs + "/catalog/names.txt"));
        for (const auto& entry : mNames.Entries()) {
            mPictures.insert(entry.name);
        }
    }

    // Every level, in global id order.
    std::vector<Lumo::LevelDesc> AllLevels() const {
        // Walks groups 0..4 and then ids within each group. This yields global id order only
        // because global_id equals group × 8 + id, which the first test asserts.
        std::vector<Lumo::LevelDesc> levels;
        for (int group = 0; group < kGardenGroups; ++group) {
            for (int id = 0; id < mCatalog.GetLevelCount(GroupFile(group)); ++id) {
                levels.push_back(mCatalog.GetLevel(id, GroupFile(group)));
            }
        }
        return levels;
    }

    // mCatalog is built from mKinds, so mKinds must stay declared above it: members are
    // initialised in declaration order.
    Lumo::LevelKindCatalog mKinds{Path("properties/pests.xml"),
                                  Path("properties/falling_items.xml")};
    Lumo::LevelCatalog mCatalog{mKinds};
    std::vector<std::string> mGroupsRead;
    Lumo::TShapeMgr mShapes;
    SampleData::CatalogNames mNames;
    std::set<std::string> mPictures;
};

TEST_F(GardenSampleTest, FortyLevelsReadThroughTheLevelCatalogueAndNameOnlyKnownKinds) {
    // The levels file is read raw with tinyxml, apart from the catalogue, so its entries can be
    // counted against what the reader kept.
    TiXmlDocument raw(Path("properties/levels.xml").c_str());
    ASSERT_TRUE(raw.LoadFile());
    std::vector<const TiXmlElement*> rawLevels;
    // Collects the Level elements of every top-level "Levels" element in file order. They are then
    // paired by index with AllLevels, so file order must match global id order.
    for (const TiXmlElement* group = raw.FirstChildElement("Levels"); group != nullptr;
         group = group->NextSiblingElement("Levels")) {
        for (const TiXmlElement* level = group->FirstChildElement("Level"); level != nullptr;
             level = level->NextSiblingElement("Level")) {
            rawLevels.push_back(level);
        }
    }

    // Five groups of eight, numbered 0..7 within the group and 0..39 overall.
    for (int group = 0; group < kGardenGroups; ++group) {
        EXPECT_EQ(mGroupsRead[group], GroupFile(group));
        ASSERT_EQ(mCatalog.GetLevelCount(GroupFile(group)), kLevelsPerGroup);
        for (int id = 0; id < kLevelsPerGroup; ++id) {
            const Lumo::LevelDesc level = mCatalog.GetLevel(id, GroupFile(group));
            EXPECT_EQ(level.id, id);
            EXPECT_EQ(level.global_id, group * kLevelsPerGroup + id);
        }
    }
    const std::vector<Lumo::LevelDesc> levels = AllLevels();
    ASSERT_EQ(rawLevels.size(), levels.size());

    int previousFirstScore = 0;
    float previousTime = 0.0f;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Lumo::LevelDesc& level = levels[i];
        SCOPED_TRACE("global id " + std::to_string(level.global_id));
        // Every level shows the bed of the starter bed's slot.
        EXPECT_EQ(level.court_id, 7);
        // Every fourth level opens the next garden slot; 0 and the starter
        // bed's 7 are never opened.
        const int openedSlots[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
        // Example: global id 3 gives 3 % 4 == 3 and index 3 / 4 = 0, so slot 1; global id 39 gives
        // index 9, so slot 11. Every other id expects -1, and the ten slots serve the forty
        // levels.
        EXPECT_EQ(level.open_court_id,
                  level.global_id % 4 == 3 ? openedSlots[level.global_id / 4] : -1);
        ASSERT_EQ(level.GetTaskCount(), 3);
        const int first = level.GetTask(0).score;
        // Integer arithmetic: a first score of 65 requires 65 * 3 / 2 = 97 and 130 for the other
        // two tasks.
        EXPECT_EQ(level.GetTask(1).score, first * 3 / 2);
        EXPECT_EQ(level.GetTask(2).score, first * 2);
        // First-task scores never fall from one level to the next.
        EXPECT_GE(first, previousFirstScore);
        previousFirstScore = first;
        // A level's three tasks last as long; from a minute on the first
        // level the times rise to two minutes.
        const float time = level.GetTask(0).time;
        for (int task = 1; task < 3; ++task) {
            EXPECT_FLOAT_EQ(level.GetTask(task).time, time);
        }
        // Times never fall, and each stays between 60 and 120 seconds.
        EXPECT_GE(time, previousTime);
        EXPECT_GE(time, 60.0f);
        EXPECT_LE(time, 120.0f);
        previousTime = time;
        // rawLevels[i] is the raw element of levels[i], relying on the file-order pairing made
        // above.
        const NamedEntries named = CountNamedEntries(*rawLevels[i]);
        // Pest and raven events both come from "pest" attributes, whether under "Events" or
        // "Ravens", so their sizes are summed.
        EXPECT_EQ(named.pests, level.pest_events.size() + level.raven_events.size());
        EXPECT_EQ(named.items, level.item_events.size());
        EXPECT_EQ(named.generators, level.generators.size());
        for (const auto& generator : level.generators) {
            EXPECT_GT(generator.generate_period, 0.0f) << generator.kind.name;
        }
        for (const char* name : kTreeKinds) {
            const Lumo::TreeDesc kind = mShapes.GetTreeKind(name);
            ASSERT_EQ(kind.name, name);
            EXPECT_TRUE(level.wet >= kind.wet_min && level.wet <= kind.wet_max) << name;
            EXPECT_TRUE(level.temp >= kind.temp_min && level.temp <= kind.temp_max) << name;
        }
    }
    // Pins both ends of the rise: level 0 asks 65 in 90 s, and global id 39 lasts 120 s.
    EXPECT_EQ(levels.front().GetTask(0).score, 65);
    EXPECT_FLOAT_EQ(levels.front().GetTask(0).time, 90.0f);
    EXPECT_FLOAT_EQ(levels.back().GetTask(0).time, 120.0f);
}

TEST_F(GardenSampleTest, IntroducesOneThingAtATime) {
    // Every level is scanned, so each kind maps to the lowest global id that uses it.
    const std::map<std::string, int> introduced = FirstLevelOfEachKind(AllLevels());
    // Rain and fair weather both first appear at global id 2, the third garden; sun follows at 5,
    // and each pest arrives on its own later level.
    const std::pair<const char*, int> expected[] = {{"leaf", 0},    {"rain", 2},  {"fair", 2},
                                                    {"worm", 4},    {"sun", 5},   {"larva", 8},
                                                    {"locust", 12}, {"raven", 16}};
    for (const auto& kind : expected) {
        ASSERT_EQ(introduced.count(kind.first), 1u) << kind.first;
        EXPECT_EQ(introduced.at(kind.first), kind.second) << kind.first;
    }
    // These kinds only need to appear somewhere and never on level 0; their exact level is left
    // open.
    for (const char* later :
         {"spray_2", "spray_4", "spray_6", "golden_leaf", "money_leaf", "bonus"}) {
        ASSERT_EQ(introduced.count(later), 1u) << later;
        EXPECT_GT(introduced.at(later), 0) << later;
    }
}

TEST_F(GardenSampleTest, TheKindsLayersEffectsAndCatalogueEntriesResolve) {
    // Leaves fade for 2 s and grow at 0.8 of their size.
    TiXmlDocument falling(Path("properties/falling_items.xml").c_str());
    ASSERT_TRUE(falling.LoadFile());
    const TiXmlElement* leafs =
        falling.FirstChildElement("FallingItems")->FirstChildElement("LeafsCfg");
    ASSERT_NE(leafs, nullptr);
    EXPECT_STREQ(leafs->FirstChildElement("FadeTimeMax")->Attribute("value"), "2");
    EXPECT_STREQ(leafs->FirstChildElement("Scale")->Attribute("value"), "0.8");

    // Far layers move less; the garden layer, the default, moves with the camera.
    TiXmlDocument layersFile(Path("properties/layers_config.xml").c_str());
    ASSERT_TRUE(layersFile.LoadFile());
    const TiXmlElement* layers = layersFile.FirstChildElement("LayersConfig");
    ASSERT_NE(layers, nullptr);
    // Index 3 is the first layer whose shift multiplier is 1.0 in the list checked below.
    EXPECT_STREQ(layers->Attribute("default_layer_idx"), "3");
    std::vector<float> shift;
    for (const TiXmlElement* layer = layers->FirstChildElement("Layer"); layer != nullptr;
         layer = layer->NextSiblingElement("Layer")) {
        shift.push_back(static_cast<float>(std::atof(layer->Attribute("shift_mult"))));
    }
    // These values are exact in binary floating point, so plain vector equality holds when the
    // file spells them as these decimals.
    ASSERT_EQ(shift, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));

    // An effect is known when making it by name asks for one of the
    // "Particles" group's pictures.
    std::set<std::string> particleImages;
    // Each of the "Particles" group's homeIds indexes Entries(), giving the set of picture names
    // an effect may ask for.
    for (const auto& g : mNames.Groups()) {
        if (g.name == "Particles") {
            for (int id : g.homeIds) {
                particleImages.insert(mNames.Entries()[id].name);
            }
        }
    }
    std::vector<std::string> imagesAsked;
    // The loader records every picture id it is asked for and returns nullptr, so effects are
    // built without any picture loaded.
    Lumo::TParticleSystemMgr particles([&](const std::string& id) -> Lumo::Image* {
        imagesAsked.push_back(id);
        return nullptr;
    });
    particles.LoadTemplatesFrom(Path("properties/particles.xml"));
    // A name counts as known only if building it asks for exactly one picture and that picture
    // belongs to the Particles group. An unknown name asks for none.
    const auto knowsEffect = [&](const std::string& name) {
        imagesAsked.clear();
        particles.CreateSystem(name.c_str());
        return imagesAsked.size() == 1 && particleImages.count(imagesAsked[0]) == 1;
    };
    for (const char* name :
         {"hilite", "FruitGather", "AntiPest", "AntiPest_clouds", "AntiPest_stars", "BonusLeaf",
          "Bubbles", "Combo", "Current_level", "Hearts", "LeafTail", "ScoreBar"}) {
        EXPECT_TRUE(knowsEffect(name)) << name;
    }
    // Differs from "hilite" only in case, so template lookup must match names case-sensitively.
    EXPECT_FALSE(knowsEffect("hilitE"));
    // The play screen takes templates 1 and 2 by position.
    TiXmlDocument effects(Path("properties/particles.xml").c_str());
    ASSERT_TRUE(effects.LoadFile());
    std::vector<std::string> effectOrder;
    // Template names are gathered in file order, because the play screen picks templates by
    // position.
    for (const TiXmlElement* e =
             effects.FirstChildElement("root")->FirstChildElement("particle_system");
         e != nullptr; e = e->NextSiblingElement("particle_system")) {
        effectOrder.push_back(e->Attribute("name"));
    }
    ASSERT_GE(effectOrder.size(), 3u);
    EXPECT_EQ(effectOrder[0], "hilite");
    EXPECT_EQ(effectOrder[2], "FruitGather");
    for (const std::string& name : effectOrder) {
        EXPECT_TRUE(knowsEffect(name)) << name;
    }

    // Every catalogue entry names a picture and stays within its cels: the
    // weather's pictures switch between a fair cel 0 and a rainy cel 1.
    std::vector<std::string> manifestOrder;
    // item.cols is kept per picture id. The images check below uses it as the number of cels each
    // picture offers.
    auto manifest = ReadManifest(Path("properties/resources.xml"), manifestOrder);
    std::map<std::string, int> celsOf;
    for (const auto& group : manifest) {
        for (const auto& item : group.second) {
            celsOf[item.id] = item.cols;
        }
    }
    TiXmlDocument imagesFile(Path("properties/images.xml").c_str());
    ASSERT_TRUE(imagesFile.LoadFile());
    std::map<std::string, std::vector<std::pair<int, int>>> animsOf;
    for (const TiXmlElement* image =
             imagesFile.FirstChildElement("Images")->FirstChildElement("Image");
         image != nullptr; image = image->NextSiblingElement("Image")) {
        const std::string name = image->Attribute("image_id");
        ASSERT_EQ(mPictures.count(name), 1u) << name;
        auto& anims = animsOf[name];
        for (const TiXmlElement* anim = image->FirstChildElement("Anim"); anim != nullptr;
             anim = anim->NextSiblingElement("Anim")) {
            anims.emplace_back(std::atoi(anim->Attribute("start")),
                               std::atoi(anim->Attribute("end")));
            // operator[] gives 0 for a name missing from the manifest, which fails any animation.
            // With cols 2, only end frames 0 and 1 pass.
            EXPECT_LT(anims.back().second, celsOf[name]) << name;
        }
    }
    // Two animations of one cel each: cel 0 for fair weather, then cel 1 for rain.
    const std::vector<std::pair<int, int>> fairThenRainy = {{0, 0}, {1, 1}};
    for (const char* weather : {"oblako_01", "cloud_7", "back_level_5_sky_2"}) {
        EXPECT_EQ(animsOf[weather], fairThenRainy) << weather;
    }
    EXPECT_EQ(animsOf["nebo"].size(), 1u);
    // The first animation of this picture ends past cel 0, so it plays more than one frame.
    EXPECT_GT(animsOf["fan_river_2e"].at(0).second, 0);

    // The falling items' scenes read and show catalogue pictures.
    const std::vector<Lumo::LevelDesc> levels = AllLevels();
    for (const Lumo::LevelDesc& level : levels) {
        for (const auto& generator : level.generators) {
            Lumo::HierarchyFile scene;
            // Each generator's kind names its scene file under data/levels. Levels that share a
            // kind load the same file again.
            ASSERT_TRUE(scene.Load(Path("data/levels/" + generator.kind.item_filename)))
                << generator.kind.item_filename;
            ASSERT_NE(scene.FirstShape(), nullptr);
            EXPECT_EQ(mPictures.count(scene.FirstShape()->Attribute("str_id")), 1u);
        }
    }
}

// Every effect of the set stays far inside what an effect may hold and how
// large a particle may be: run by its rate for twenty seconds with a burst
// of twenty particles (a harvest's) every second, none holds a quarter of
// the most particles, and none is born or dies at half the largest size.
TEST_F(GardenSampleTest, EveryEffectStaysFarInsideTheParticleBounds) {
    // One 16 × 16 picture stands in for every picture an effect asks for, both at template load
    // and at clone.
    Lumo::MemoryImage picture;
    picture.SetSize(16, 16);
    Lumo::TParticleSystemMgr particles([&](const std::string&) { return &picture; });
    particles.LoadTemplatesFrom(Path("properties/particles.xml"));
    // More than ten templates are required, so a nearly empty particles file cannot pass.
    ASSERT_GT(particles.GetNumTemplates(), 10);
    for (int i = 0; i < particles.GetNumTemplates(); ++i) {
        std::unique_ptr<Lumo::ParticleSystem> effect = particles.CloneTemplate(i, &picture);
        ASSERT_NE(effect, nullptr);
        SCOPED_TRACE(effect->GetName());
        effect->Start();
        int most = 0;
        // 2000 steps of 0.01 s make twenty seconds. Emitting on every hundredth step gives one
        // burst of 20 per second, 400 particles from bursts in all, on top of the effect's own
        // rate.
        for (int step = 0; step < 2000; ++step) {
            if (step % 100 == 0) {
                effect->Emit(20);
            }
            effect->Update(0.01f);
            most = std::max(most, effect->GetNumParticles());
        }
        // most is the peak live count over the whole run, not the count at the end.
        EXPECT_LT(most, Lumo::ParticleEmitter::kMostLiveParticles / 4);
        for (int e = 0; e < effect->GetNumEmitters(); ++e) {
            const Lumo::ParticleEmitter& emitter = *effect->GetEmitter(e);
            // abs is taken because sizes are compared by magnitude, whatever their sign.
            EXPECT_LT(std::abs(emitter.GetSizeStart()), Lumo::ParticleEmitter::kMostSize / 2);
            EXPECT_LT(std::abs(emitter.GetSizeEnd()), Lumo::ParticleEmitter::kMostSize / 2);
        }
    }
}

// The image catalogue reads images.xml against the loaded and bound groups as
// the play screen does: every entry finds its picture (none is skipped), is
// found again by its name, and every animation it plays beyond one frame has
// the picture's cels and cel animation behind it.
TEST_F(GardenSampleTest, EveryCatalogueEntryFindsItsLoadedPicture) {
    // Ids are read from the catalogue's own file in order. The loop below compares by index, so
    // TImgMgr must keep the file's order.
    TiXmlDocument imagesFile(Path(Lumo::TImgMgr::kCatalogueFile).c_str());
    ASSERT_TRUE(imagesFile.LoadFile());
    std::vector<std::string> listed;
    for (const TiXmlElement* image =
             imagesFile.FirstChildElement("Images")->FirstChildElement("Image");
         image != nullptr; image = image->NextSiblingElement("Image")) {
        listed.push_back(image->Attribute("image_id"));
    }
    // An empty Error means the set's groups were loaded and bound before the catalogue reads them.
    SampleTest::BoundSampleSet set(sRoot);
    ASSERT_EQ(set.Error(), "");
    Lumo::TImgMgr catalogue(set.Resources());
    ASSERT_TRUE(catalogue.Load());
    // Equal counts mean no listed entry was skipped for a missing picture.
    ASSERT_EQ(catalogue.GetNumEntries(), static_cast<int>(listed.size()));
    for (int i = 0; i < catalogue.GetNumEntries(); ++i) {
        const Lumo::ImageEntry* entry = catalogue.GetEntry(i);
        SCOPED_TRACE(listed[i]);
        ASSERT_NE(entry->image, nullptr);
        // Looking an entry up by name must return the same entry as by index; a duplicate name
        // earlier in the file would make this differ.
        EXPECT_EQ(catalogue.Find(listed[i]), entry);
        // Example: 4 columns by 2 rows give 8 cels, so valid frames are 0..7.
        const int cels = entry->image->mNumCols * entry->image->mNumRows;
        for (int a = 0; a < entry->animationCount; ++a) {
            const Lumo::ImageAnimation& anim = entry->animations[a];
            EXPECT_TRUE(anim.firstFrame >= 0 && anim.lastFrame < cels) << a;
            // Any animation spanning more than one frame requires the picture's cel animation
            // data.
            if (anim.lastFrame > anim.firstFrame) {
                EXPECT_NE(entry->image->mAnimInfo, nullptr) << a;
            }
        }
    }
}

TEST_F(GardenSampleTest, EachLevelsSliceShowsItsOwnSkyBackdropAndOneOrTwoTrees) {
    // Must match the shift_mult values asserted from layers_config.xml in the earlier test.
    const std::vector<float> shift = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    std::vector<std::string> effectsAsked;
    // Unlike the earlier check, an effect counts as known here when it asks for exactly one
    // picture of any group.
    Lumo::TParticleSystemMgr particles([&](const std::string& id) -> Lumo::Image* {
        effectsAsked.push_back(id);
        return nullptr;
    });
    particles.LoadTemplatesFrom(Path("properties/particles.xml"));
    const auto knowsEffect = [&](const std::string& name) {
        effectsAsked.clear();
        particles.CreateSystem(name.c_str());
        return effectsAsked.size() == 1;
    };
    SampleTest::BoundSampleSet set(sRoot);
    ASSERT_EQ(set.Error(), "");
    Lumo::TImgMgr catalogue(set.Resources());
    ASSERT_TRUE(catalogue.Load());
    for (int group = 0; group < kGardenGroups; ++group) {
        Lumo::HierarchyFile scene;
        ASSERT_TRUE(scene.Load(Path("data/levels/" + GroupFile(group)))) << group;
        // Per-slice counters for the group's eight levels, indexed by level within the group.
        std::vector<int> trees(kLevelsPerGroup), skies(kLevelsPerGroup), backdrops(kLevelsPerGroup);
        for (const TiXmlElement* shape : scene.TopShapes()) {
            const std::string name = shape->Attribute("str_id");
            // The layer indexes shift, so it is bounded before use.
            const int layer = std::atoi(shape->Attribute("layer_idx"));
            ASSERT_TRUE(layer >= 0 && layer < static_cast<int>(shift.size())) << name;
            const float x = static_cast<float>(std::atof(shape->Attribute("x")));
            const float y = static_cast<float>(std::atof(shape->Attribute("y")));
            EXPECT_TRUE(y >= 0 && y < 600) << name;
            // Shapes of item_type 2 are checked as trees and placed by slice. Example: x = 1700 on
            // a layer with shift 1.0 gives 1700 / 800 = 2.125, so level 2; on shift 0.25 each
            // slice is only 200 wide.
            if (std::atoi(shape->Attribute("item_type")) == 2) {
                const int level = static_cast<int>(x / (kScreenWidth * shift[layer]));
                ASSERT_TRUE(level >= 0 && level < kLevelsPerGroup) << name << " at " << x;
                ++trees[level];
                const Lumo::TreeDesc kind = mShapes.GetTreeKind(name);
                EXPECT_EQ(kind.name, name);
                const Lumo::LevelDesc desc = mCatalog.GetLevel(level, GroupFile(group));
                // Only wet is checked against the level the tree stands in.
                EXPECT_TRUE(desc.wet >= kind.wet_min && desc.wet <= kind.wet_max) << name;
                continue;
            }
            // Shapes of item_type 5 are checked as effects by name and need no picture.
            if (std::atoi(shape->Attribute("item_type")) == 5) {
                EXPECT_TRUE(knowsEffect(name)) << name;
                continue;
            }
            ASSERT_EQ(mPictures.count(name), 1u) << name;
            // Where the picture is drawn: its pivot sits on the item's place.
            const Lumo::ImageEntry* entry = catalogue.Find(name);
            ASSERT_NE(entry->image, nullptr) << name;
            // The pivot sits on x: the left edge is x minus offsetX, and the right edge is one cel
            // width further.
            const float left = x - entry->offsetX;
            const float right = left + static_cast<float>(entry->image->GetCelWidth());
            // rfind(prefix, 0) == 0 tests whether name starts with the prefix.
            const bool sky = name == "nebo" || name.rfind("back_level_5_sky_", 0) == 0;
            const bool backdrop = name.rfind("zadnik_", 0) == 0 || name.rfind("back_level", 0) == 0;
            for (int level = 0; level < kLevelsPerGroup; ++level) {
                // Example: on layer 1 (shift 0.5), level 3's slice runs from 1200 to 2000.
                const float sliceLeft = kScreenWidth * shift[layer] * level;
                const float sliceRight = sliceLeft + kScreenWidth;
                // The sky spans the whole width; a backdrop fills at least
                // half of it.
                skies[level] += layer == 0 && sky && left <= sliceLeft && right >= sliceRight;
                // A backdrop on layer 1 counts when its overlap with the slice is at least 400.
                // Example: left 1000 and right 1700 against 1200..2000 overlap by 500, so it
                // counts.
                backdrops[level] +=
                    layer == 1 && backdrop &&
                    std::min(right, sliceRight) - std::max(left, sliceLeft) >= kScreenWidth / 2;
            }
        }
        for (int level = 0; level < kLevelsPerGroup; ++level) {
            SCOPED_TRACE(GroupFile(group) + " level " + std::to_string(level));
            EXPECT_TRUE(trees[level] == 1 || trees[level] == 2) << trees[level];
            EXPECT_GE(skies[level], 1);
            EXPECT_GE(backdrops[level], 1);
        }
    }
}

TEST_F(GardenSampleTest, FallingItemScenesShowACataloguePictureWithKnownSparkles) {
    TiXmlDocument effectsFile(Path("properties/particles.xml").c_str());
    ASSERT_TRUE(effectsFile.LoadFile());
    // Collects the names of all children of root, whatever their tag.
    std::set<std::string> effects;
    for (const TiXmlElement* e = effectsFile.FirstChildElement("root")->FirstChildElement();
         e != nullptr; e = e->NextSiblingElement()) {
        effects.insert(e->Attribute("name"));
    }
    TiXmlDocument falling(Path("properties/falling_items.xml").c_str());
    ASSERT_TRUE(falling.LoadFile());
    int kinds = 0;
    for (const TiXmlElement* item =
             falling.FirstChildElement("FallingItems")->FirstChildElement("Item");
         item != nullptr; item = item->NextSiblingElement("Item"), ++kinds) {
        const std::string file = item->Attribute("item_filename");
        SCOPED_TRACE(file);
        Lumo::HierarchyFile scene;
        ASSERT_TRUE(scene.Load(Path("data/levels/" + file)));
        const TiXmlElement* root = scene.FirstShape();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(mPictures.count(root->Attribute("str_id")), 1u);
        // Only the root shape's direct children are taken as sparkles.
        const auto sparkles = Lumo::HierarchyFile::ChildShapes(root);
        const int type = std::atoi(item->Attribute("type"));
        // Items of type 0 carry no sparkles; every other type carries two to four.
        if (type == 0) {
            EXPECT_TRUE(sparkles.empty());
        } else {
            EXPECT_GE(sparkles.size(), 2u);
            EXPECT_LE(sparkles.size(), 4u);
        }
        for (const TiXmlElement* sparkle : sparkles) {
            // Each sparkle must be an effect shape naming a template in particles.xml.
            EXPECT_STREQ(sparkle->Attribute("item_type"), "5");
            EXPECT_EQ(effects.count(sparkle->Attribute("str_id")), 1u);
        }
    }
    EXPECT_GE(kinds, 7);
}

TEST_F(GardenSampleTest, EveryBushMovesItsOwnFlowersAndLeaves) {
    for (int bush = 1; bush <= 5; ++bush) {
        SCOPED_TRACE(bush);
        // Bushes 1..5 each have their own animation file.
        TiXmlDocument file(Path("properties/bush" + std::to_string(bush) + ".xml").c_str());
        ASSERT_TRUE(file.LoadFile());
        int animations = 0;
        for (const TiXmlElement* a = file.FirstChildElement("animation"); a != nullptr;
             a = a->NextSiblingElement("animation"), ++animations) {
            Lumo::KeyframeAnimation animation;
            ASSERT_TRUE(animation.LoadFromXml(a)) << animation.GetLoadError();
            EXPECT_GT(animation.GetLength(), 0);
            const std::string img = a->FirstChildElement("img")->GetText();
            // The picture name runs from offset 2 up to the next comma. Without a comma, find
            // returns npos and substr takes the rest of the text.
            const std::string name = img.substr(2, img.find(',', 2) - 2);
            // The name must start with "b" followed by this bush's number and "_", so a bush
            // animates only its own pictures.
            EXPECT_EQ(name.rfind("b" + std::to_string(bush) + "_", 0), 0u) << name;
            EXPECT_EQ(mPictures.count(name), 1u) << name;
        }
        // Each bush file needs at least five animations.
        EXPECT_GE(animations, 5);
    }
}

// Each bed the player can own has its scene: its own picture with parts that
// are catalogue pictures too.
TEST_F(GardenSampleTest, EachGardenBedHasItsSceneOfCataloguePictures) {
    SampleTest::BoundSampleSet set(sRoot);
    ASSERT_EQ(set.Error(), "");
    Lumo::TImgMgr catalogue(set.Resources());
    ASSERT_TRUE(catalogue.Load());
    // Beds 0..3 each have a scene named garden_bed_N.lvl.
    for (int bed = 0; bed < 4; ++bed) {
        const std::string name = "garden_bed_" + std::to_string(bed);
        SCOPED_TRACE(name);
        Lumo::HierarchyFile scene;
        ASSERT_TRUE(scene.Load(Path("data/levels/" + name + ".lvl")));
        const TiXmlElement* root = scene.FirstShape();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Attribute("str_id"), name);
        std::vector<const TiXmlElement*> parts = Lumo::HierarchyFile::ChildShapes(root);
        // The root is appended so it is checked with the same rules as its parts.
        parts.push_back(root);
        for (const TiXmlElement* part : parts) {
            // Every shape of a bed scene is a plain picture, item_type "0".
            EXPECT_STREQ(part->Attribute("item_type"), "0");
            const Lumo::ImageEntry* entry = catalogue.Find(part->Attribute("str_id"));
            ASSERT_NE(entry, nullptr) << part->Attribute("str_id");
            EXPECT_NE(entry->image, nullptr) << part->Attribute("str_id");
        }
        // The bed stands on its foot at the holder's place, as the devices do.
        const Lumo::ImageEntry* bedPicture = catalogue.Find(name);
        ASSERT_NE(bedPicture->image, nullptr);
        // The pivot sits at the bottom centre: a 120 × 80 cel needs offsets 60 and 80.
        EXPECT_EQ(bedPicture->offsetX, bedPicture->image->GetCelWidth() / 2);
        EXPECT_EQ(bedPicture->offsetY, bedPicture->image->GetCelHeight());
    }
}

}  // namespace
