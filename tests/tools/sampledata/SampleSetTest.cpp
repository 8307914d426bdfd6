#include <gtest/gtest.h>
#include <tinyxml.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../assets/TestResourceHost.h"
#include "BoundSampleSet.h"
#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "ManifestWriter.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "assets/DSoundManager.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "data/XMLParser.h"
#include "ext/AnimationManager.h"
#include "ext/AnimationTemplate.h"
#include "ext/IOSystem.h"
#include "ext/ReportError.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/codecs/StreamDecoder.h"
#include "render/FontData.h"
#include "render/Image.h"
#include "render/ImageFont.h"
#include "render/imagelib/PictureLoader.h"
#include "world/levels/LevelCatalog.h"
#include "world/levels/LevelKindCatalog.h"
#include "world/scene/HierarchyFile.h"
#include "world/tree/TShapeMgr.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/KeyframeAnimation.h"
#include "world/visuals/TImgMgr.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

namespace fs = std::filesystem;

const std::string kInputs = SampleTest::Inputs();

using SampleTest::RunGenerator;

// An application whose fatal-error box only records what it would show.
class QuietApp : public Lumo::LumoAppBase {
public:
    void ShowFatalError(const std::string& text) override { mErrors.push_back(text); }
    std::vector<std::string> mErrors;
};

struct ManifestItem {
    std::string kind, id, path;
    int cols = 1;
};

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

// Reads the manifest with the framework's own pull reader: group -> items.
std::map<std::string, std::vector<ManifestItem>> ReadManifest(const std::string& file,
                                                              std::vector<std::string>& order) {
    std::map<std::string, std::vector<ManifestItem>> groups;
    Lumo::XMLParser parser;
    EXPECT_TRUE(parser.OpenFile(file));
    Lumo::XMLElement e;
    std::string group;
    while (parser.NextElement(&e)) {
        if (e.kind != Lumo::XMLElement::Start) {
            continue;
        }
        const std::string tag = Narrow(e.value);
        if (tag == "Resources") {
            group = Narrow(e.attributes[L"id"]);
            order.push_back(group);
            groups[group];
        } else if (tag == "Image" || tag == "Sound" || tag == "Font") {
            ManifestItem item{tag, Narrow(e.attributes[L"id"]), Narrow(e.attributes[L"path"])};
            if (e.attributes.count(L"cols") != 0) {
                item.cols = std::stoi(Narrow(e.attributes[L"cols"]));
            }
            groups[group].push_back(item);
        }
    }
    EXPECT_FALSE(parser.HasFailed()) << Narrow(parser.GetErrorText());
    return groups;
}

bool IsPcmWave(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    unsigned char h[44] = {};
    const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    const auto u32 = [&](int at) {
        return static_cast<long>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 |
                                 static_cast<unsigned>(h[at + 3]) << 24);
    };
    return read && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVEfmt ", 8) == 0 &&
           (h[20] | h[21] << 8) == 1 && (h[34] | h[35] << 8) == 16 &&
           std::memcmp(h + 36, "data", 4) == 0 && u32(40) > 0 && u32(40) + 44 == size;
}

// A whole Ogg Vorbis file decoded: its channels, its 16-bit sample bytes and
// the loudness of its channels' mix in steps of 10 ms (empty on failure).
struct DecodedTrack {
    int channels = 0;
    long rate = 0;
    size_t bytes = 0;
    std::vector<float> loudness;
    double Seconds() const {
        return rate > 0 && channels > 0 ? static_cast<double>(bytes) / (2.0 * channels * rate)
                                        : 0.0;
    }
};

DecodedTrack Decode(const std::string& file) {
    DecodedTrack track;
    FILE* f = std::fopen(file.c_str(), "rb");
    OggVorbis_File vf;
    if (f == nullptr || ov_open(f, &vf, nullptr, 0) != 0) {
        if (f != nullptr)
            std::fclose(f);
        return track;
    }
    track.channels = ov_info(&vf, -1)->channels;
    track.rate = ov_info(&vf, -1)->rate;
    const size_t frame = 2 * static_cast<size_t>(track.channels);
    const size_t window = static_cast<size_t>(track.rate / 100);
    std::vector<char> pending;
    char buffer[8192];
    int section = 0;
    long got = 0;
    double energy = 0;
    size_t frames = 0;
    while ((got = ov_read(&vf, buffer, sizeof buffer, &section)) > 0) {
        track.bytes += static_cast<size_t>(got);
        pending.insert(pending.end(), buffer, buffer + got);
        size_t used = 0;
        for (; used + frame <= pending.size(); used += frame) {
            double mix = 0;
            for (int ch = 0; ch < track.channels; ++ch) {
                int16_t sample;
                std::memcpy(&sample, &pending[used + 2 * ch], 2);
                mix += sample / 32768.0;
            }
            energy += mix * mix;
            if (++frames == window) {
                track.loudness.push_back(static_cast<float>(std::sqrt(energy / window)));
                energy = 0, frames = 0;
            }
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
    ov_clear(&vf);  // closes the file
    if (got < 0) {
        return DecodedTrack();
    }
    return track;
}

// How little a track's loudness curve changes when shifted by any lag from
// four seconds to half its length, relative to its level: about 0.05 for an
// 18-second tune played four times over (Vorbis and the 10 ms steps keep it
// off 0), above 0.1 for tracks whose sections differ.
double LeastChangeUnderShift(const std::vector<float>& loudness) {
    double least = 1e9;
    for (size_t lag = 400; lag <= loudness.size() / 2; ++lag) {
        double difference = 0, level = 0;
        for (size_t i = 0; i + lag < loudness.size(); ++i) {
            difference += std::fabs(loudness[i] - loudness[i + lag]);
            level += loudness[i] + loudness[i + lag];
        }
        least = std::min(least, level > 0 ? 2 * difference / level : 0.0);
    }
    return least;
}

TEST(SampleSetTest, WritesTheManifestAndEveryFileItNamesInALoadableForm) {
    LumoTest::TempDir dir;
    dir.UseAsHome();
    const std::string root = (dir / "bin").string();
    std::string summary;
    ASSERT_EQ(RunGenerator(root, summary), 0) << summary;

    SampleData::CatalogNames names;
    ASSERT_TRUE(names.Load(kInputs + "/catalog/names.txt"));
    std::vector<std::string> order;
    auto groups = ReadManifest(root + "/properties/resources.xml", order);
    EXPECT_EQ(order, (std::vector<std::string>{"Init", "LoadingScreen", "Particles", "MapScreen",
                                               "MainMenuScreen", "Levels", "Game", "Animation"}));

    // Each group lists its home names in id order, then the names it shares,
    // each with its catalog kind and one path wherever it is listed.
    std::map<std::string, std::string> pathOf;
    for (const auto& g : names.Groups()) {
        if (g.name == "-") {
            continue;
        }
        std::vector<int> ids = g.homeIds;
        ids.insert(ids.end(), g.listedIds.begin(), g.listedIds.end());
        const auto& items = groups[g.name];
        ASSERT_EQ(items.size(), ids.size()) << g.name;
        for (size_t i = 0; i < ids.size(); ++i) {
            const auto& entry = names.Entries()[ids[i]];
            EXPECT_EQ(items[i].id, entry.name);
            EXPECT_EQ(items[i].kind, entry.kind == "image"   ? "Image"
                                     : entry.kind == "sound" ? "Sound"
                                                             : "Font");
            EXPECT_EQ(items[i].path, SampleData::ManifestPath(entry));
            pathOf[entry.name] = items[i].path;
        }
    }
    EXPECT_EQ(groups["Init"].size(), 104u);
    EXPECT_EQ(groups["Game"].size(), 892u);
    EXPECT_EQ(groups["MapScreen"].size(), 305u);
    EXPECT_TRUE(groups["Animation"].empty());
    EXPECT_EQ(pathOf.size(), 1386u);  // ids 25..1410

    // Every picture, the 25 skin pictures included, decodes through the
    // framework's loader; strips divide into their cels; many have soft alpha.
    int softAlpha = 0, pictures = 0;
    std::map<std::string, int> colsOf;
    for (const auto& g : groups) {
        for (const auto& item : g.second) {
            colsOf[item.path] = item.cols;
        }
    }
    for (const auto& e : names.Entries()) {
        if (e.kind != "image") {
            continue;
        }
        const std::string path = SampleData::ResourcePath(e);
        auto picture = ImageLib::LoadPicture(root + "/" + path);
        ASSERT_NE(picture, nullptr) << path;
        ++pictures;
        const int cols = colsOf.count(path) != 0 ? colsOf[path] : 1;
        EXPECT_EQ(picture->GetWidth() % cols, 0) << path;
        const uint32_t* px = picture->GetPixels();
        for (int i = 0; i < picture->GetWidth() * picture->GetHeight(); ++i) {
            const uint32_t a = px[i] >> 24;
            if (a > 0 && a < 255) {
                ++softAlpha;
                break;
            }
        }
    }
    EXPECT_EQ(pictures, 1360);
    EXPECT_GT(softAlpha, 1200);

    // Fonts load through the image font and its descriptor language.
    QuietApp app;
    for (const auto& e : names.Entries()) {
        if (e.kind != "font") {
            continue;
        }
        Lumo::ImageFont font(&app, root + "/" + SampleData::ResourcePath(e));
        ASSERT_TRUE(font.GetFontData()->mInitialized) << e.name;
        EXPECT_GT(font.MeasureText(L"Fenwold garden"), font.MeasureText(L"Fenwold"));
        EXPECT_GT(font.GetHeight(), 8) << e.name;
        EXPECT_GT(font.GetAscent(), 6) << e.name;
    }
    EXPECT_TRUE(app.mErrors.empty()) << app.mErrors.front();

    // Every sound loads through the sound manager by the manifest's path,
    // which names it without an extension.
    auto mixer = std::make_shared<Lumo::Platform::AudioMixer>();
    Lumo::DSoundManager sounds(mixer, false);
    unsigned int soundId = 0;
    for (const auto& e : names.Entries()) {
        if (e.kind == "sound") {
            EXPECT_TRUE(IsPcmWave(root + "/" + SampleData::ResourcePath(e))) << e.name;
            EXPECT_TRUE(sounds.LoadSound(soundId++, root + "/" + SampleData::ManifestPath(e)))
                << e.name;
        }
    }
    // The extension layer's sample animations load from the data folder (the
    // working directory in the game) without a report: a report would answer
    // Abort here, headless, and end the test program.
    {
        const fs::path previous = fs::current_path();
        fs::current_path(root);
        Lumo::Ext::SetReportingSilenced(false);
        Lumo::Ext::IOManager io(root);
        Lumo::Ext::AnimationManager animations(io);
        auto* butterfly =
            dynamic_cast<Lumo::Ext::ImageAnimationTemplate*>(animations.FindTemplate("butterfly"));
        ASSERT_NE(butterfly, nullptr);
        EXPECT_EQ(butterfly->GetFrameCount(), 6);
        ASSERT_NE(animations.FindTemplate("flower"), nullptr);
        Lumo::Ext::AnimationTemplate* meadow = animations.FindTemplate("butterfly_over_flower");
        ASSERT_NE(meadow, nullptr);
        EXPECT_FLOAT_EQ(meadow->GetDuration(), 100.0f);  // the flower's 8 frames at 8 fps
        fs::current_path(previous);
    }

    const char* const tracks[] = {"music_1",   "music_2",         "music_3",
                                  "music_4",   "main_menu_music", "map_screen_music",
                                  "level_won", "level_lost",      "game_won"};
    for (const char* track : tracks) {
        const DecodedTrack decoded = Decode(root + "/data/music/" + track + ".ogg");
        EXPECT_EQ(decoded.channels, 2) << track;
        // A 90-second garden day should not hear its music start over after a
        // few bars, yet a track stays far below what one decoded sound may take.
        EXPECT_GE(decoded.Seconds(), 60.0) << track;
        EXPECT_LE(decoded.bytes, Lumo::Platform::kMostDecodedBytes / 2) << track;
        // Its length is music that goes somewhere, not one stretch played again.
        EXPECT_GE(LeastChangeUnderShift(decoded.loudness), 0.08) << track;
    }
}

// A second run finds every byte already in place and writes nothing: the
// output depends only on the inputs.
TEST(SampleSetTest, ASecondRunWritesTheSameBytesAndSoTouchesNothing) {
    LumoTest::TempDir dir;
    const std::string root = (dir / "bin").string();
    std::string summary;
    ASSERT_EQ(RunGenerator(root, summary), 0) << summary;
    // The first run writes every file of the set: all of them are new.
    int written = 0, unchanged = -1;
    ASSERT_EQ(std::sscanf(summary.c_str(), "sampledata: %*d resources; %d files written, %d",
                          &written, &unchanged),
              2)
        << summary;
    EXPECT_GT(written, 1400) << summary;
    EXPECT_EQ(unchanged, 0) << summary;
    const auto manifest = fs::path(root) / "properties/resources.xml";
    const auto stamp = fs::last_write_time(manifest);

    ASSERT_EQ(RunGenerator(root, summary), 0) << summary;
    const std::string again = " 0 files written, " + std::to_string(written) + " unchanged";
    EXPECT_NE(summary.find(again), std::string::npos) << summary;
    EXPECT_EQ(fs::last_write_time(manifest), stamp);
}

// --- The garden levels -------------------------------------------------------

constexpr int kGardenGroups = 5;
constexpr int kLevelsPerGroup = 8;
constexpr float kScreenWidth = 800;
const char* const kTreeKinds[] = {"Apple-tree",  "Cherry-tree", "Pear-tree",
                                  "Orange-tree", "Wine-tree",   "Fenwold-tree"};

std::string GroupFile(int group) {
    return "garden_" + std::to_string(group + 1) + ".xml";
}

// The names a level's events and generators bring in, each with the first
// level (global id) that has it.
std::map<std::string, int> FirstLevelOfEachKind(const std::vector<Lumo::LevelDesc>& levels) {
    std::map<std::string, int> first;
    const auto see = [&first](const std::string& name, int globalId) {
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
    size_t pests = 0, items = 0, generators = 0;
};

NamedEntries CountNamedEntries(const TiXmlElement& level) {
    NamedEntries counts;
    for (const char* list : {"Events", "Ravens"}) {
        const TiXmlElement* parent = level.FirstChildElement(list);
        for (const TiXmlElement* e = parent ? parent->FirstChildElement("Event") : nullptr;
             e != nullptr; e = e->NextSiblingElement("Event")) {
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
        std::vector<Lumo::LevelDesc> levels;
        for (int group = 0; group < kGardenGroups; ++group) {
            for (int id = 0; id < mCatalog.GetLevelCount(GroupFile(group)); ++id) {
                levels.push_back(mCatalog.GetLevel(id, GroupFile(group)));
            }
        }
        return levels;
    }

    Lumo::LevelKindCatalog mKinds{Path("properties/pests.xml"),
                                  Path("properties/falling_items.xml")};
    Lumo::LevelCatalog mCatalog{mKinds};
    std::vector<std::string> mGroupsRead;
    Lumo::TShapeMgr mShapes;
    SampleData::CatalogNames mNames;
    std::set<std::string> mPictures;
};

TEST_F(GardenSampleTest, FortyLevelsReadThroughTheLevelCatalogueAndNameOnlyKnownKinds) {
    TiXmlDocument raw(Path("properties/levels.xml").c_str());
    ASSERT_TRUE(raw.LoadFile());
    std::vector<const TiXmlElement*> rawLevels;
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
        EXPECT_EQ(level.open_court_id,
                  level.global_id % 4 == 3 ? openedSlots[level.global_id / 4] : -1);
        ASSERT_EQ(level.GetTaskCount(), 3);
        const int first = level.GetTask(0).score;
        EXPECT_EQ(level.GetTask(1).score, first * 3 / 2);
        EXPECT_EQ(level.GetTask(2).score, first * 2);
        EXPECT_GE(first, previousFirstScore);
        previousFirstScore = first;
        // A level's three tasks last as long; from a minute on the first
        // level the times rise to two minutes.
        const float time = level.GetTask(0).time;
        for (int task = 1; task < 3; ++task) {
            EXPECT_FLOAT_EQ(level.GetTask(task).time, time);
        }
        EXPECT_GE(time, previousTime);
        EXPECT_GE(time, 60.0f);
        EXPECT_LE(time, 120.0f);
        previousTime = time;
        const NamedEntries named = CountNamedEntries(*rawLevels[i]);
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
    EXPECT_EQ(levels.front().GetTask(0).score, 65);
    EXPECT_FLOAT_EQ(levels.front().GetTask(0).time, 90.0f);
    EXPECT_FLOAT_EQ(levels.back().GetTask(0).time, 120.0f);
}

TEST_F(GardenSampleTest, IntroducesOneThingAtATime) {
    const std::map<std::string, int> introduced = FirstLevelOfEachKind(AllLevels());
    const std::pair<const char*, int> expected[] = {{"leaf", 0},    {"rain", 2},  {"fair", 2},
                                                    {"worm", 4},    {"sun", 5},   {"larva", 8},
                                                    {"locust", 12}, {"raven", 16}};
    for (const auto& kind : expected) {
        ASSERT_EQ(introduced.count(kind.first), 1u) << kind.first;
        EXPECT_EQ(introduced.at(kind.first), kind.second) << kind.first;
    }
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
    EXPECT_STREQ(layers->Attribute("default_layer_idx"), "3");
    std::vector<float> shift;
    for (const TiXmlElement* layer = layers->FirstChildElement("Layer"); layer != nullptr;
         layer = layer->NextSiblingElement("Layer")) {
        shift.push_back(static_cast<float>(std::atof(layer->Attribute("shift_mult"))));
    }
    ASSERT_EQ(shift, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));

    // An effect is known when making it by name asks for one of the
    // "Particles" group's pictures.
    std::set<std::string> particleImages;
    for (const auto& g : mNames.Groups()) {
        if (g.name == "Particles") {
            for (int id : g.homeIds) {
                particleImages.insert(mNames.Entries()[id].name);
            }
        }
    }
    std::vector<std::string> imagesAsked;
    Lumo::TParticleSystemMgr particles([&](const std::string& id) -> Lumo::Image* {
        imagesAsked.push_back(id);
        return nullptr;
    });
    particles.LoadTemplatesFrom(Path("properties/particles.xml"));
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
    EXPECT_FALSE(knowsEffect("hilitE"));
    // The play screen takes templates 1 and 2 by position.
    TiXmlDocument effects(Path("properties/particles.xml").c_str());
    ASSERT_TRUE(effects.LoadFile());
    std::vector<std::string> effectOrder;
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
            EXPECT_LT(anims.back().second, celsOf[name]) << name;
        }
    }
    const std::vector<std::pair<int, int>> fairThenRainy = {{0, 0}, {1, 1}};
    for (const char* weather : {"oblako_01", "cloud_7", "back_level_5_sky_2"}) {
        EXPECT_EQ(animsOf[weather], fairThenRainy) << weather;
    }
    EXPECT_EQ(animsOf["nebo"].size(), 1u);
    EXPECT_GT(animsOf["fan_river_2e"].at(0).second, 0);

    // The falling items' scenes read and show catalogue pictures.
    const std::vector<Lumo::LevelDesc> levels = AllLevels();
    for (const Lumo::LevelDesc& level : levels) {
        for (const auto& generator : level.generators) {
            Lumo::HierarchyFile scene;
            ASSERT_TRUE(scene.Load(Path("data/levels/" + generator.kind.item_filename)))
                << generator.kind.item_filename;
            ASSERT_NE(scene.FirstShape(), nullptr);
            EXPECT_EQ(mPictures.count(scene.FirstShape()->Attribute("str_id")), 1u);
        }
    }
}

// The image catalogue reads images.xml against the loaded and bound groups as
// the play screen does: every entry finds its picture (none is skipped), is
// found again by its name, and every animation it plays beyond one frame has
// the picture's cels and cel animation behind it.
TEST_F(GardenSampleTest, EveryCatalogueEntryFindsItsLoadedPicture) {
    TiXmlDocument imagesFile(Path(Lumo::TImgMgr::kCatalogueFile).c_str());
    ASSERT_TRUE(imagesFile.LoadFile());
    std::vector<std::string> listed;
    for (const TiXmlElement* image =
             imagesFile.FirstChildElement("Images")->FirstChildElement("Image");
         image != nullptr; image = image->NextSiblingElement("Image")) {
        listed.push_back(image->Attribute("image_id"));
    }
    SampleTest::BoundSampleSet set(sRoot);
    ASSERT_EQ(set.Error(), "");
    Lumo::TImgMgr catalogue(set.Resources());
    ASSERT_TRUE(catalogue.Load());
    ASSERT_EQ(catalogue.GetNumEntries(), static_cast<int>(listed.size()));
    for (int i = 0; i < catalogue.GetNumEntries(); ++i) {
        const Lumo::ImageEntry* entry = catalogue.GetEntry(i);
        SCOPED_TRACE(listed[i]);
        ASSERT_NE(entry->image, nullptr);
        EXPECT_EQ(catalogue.Find(listed[i]), entry);
        const int cels = entry->image->mNumCols * entry->image->mNumRows;
        for (int a = 0; a < entry->animationCount; ++a) {
            const Lumo::ImageAnimation& anim = entry->animations[a];
            EXPECT_TRUE(anim.firstFrame >= 0 && anim.lastFrame < cels) << a;
            if (anim.lastFrame > anim.firstFrame) {
                EXPECT_NE(entry->image->mAnimInfo, nullptr) << a;
            }
        }
    }
}

TEST_F(GardenSampleTest, EachLevelsSliceShowsItsOwnSkyBackdropAndOneOrTwoTrees) {
    const std::vector<float> shift = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    std::vector<std::string> effectsAsked;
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
        std::vector<int> trees(kLevelsPerGroup), skies(kLevelsPerGroup), backdrops(kLevelsPerGroup);
        for (const TiXmlElement* shape : scene.TopShapes()) {
            const std::string name = shape->Attribute("str_id");
            const int layer = std::atoi(shape->Attribute("layer_idx"));
            ASSERT_TRUE(layer >= 0 && layer < static_cast<int>(shift.size())) << name;
            const float x = static_cast<float>(std::atof(shape->Attribute("x")));
            const float y = static_cast<float>(std::atof(shape->Attribute("y")));
            EXPECT_TRUE(y >= 0 && y < 600) << name;
            if (std::atoi(shape->Attribute("item_type")) == 2) {
                const int level = static_cast<int>(x / (kScreenWidth * shift[layer]));
                ASSERT_TRUE(level >= 0 && level < kLevelsPerGroup) << name << " at " << x;
                ++trees[level];
                const Lumo::TreeDesc kind = mShapes.GetTreeKind(name);
                EXPECT_EQ(kind.name, name);
                const Lumo::LevelDesc desc = mCatalog.GetLevel(level, GroupFile(group));
                EXPECT_TRUE(desc.wet >= kind.wet_min && desc.wet <= kind.wet_max) << name;
                continue;
            }
            if (std::atoi(shape->Attribute("item_type")) == 5) {
                EXPECT_TRUE(knowsEffect(name)) << name;
                continue;
            }
            ASSERT_EQ(mPictures.count(name), 1u) << name;
            // Where the picture is drawn: its pivot sits on the item's place.
            const Lumo::ImageEntry* entry = catalogue.Find(name);
            ASSERT_NE(entry->image, nullptr) << name;
            const float left = x - entry->offsetX;
            const float right = left + static_cast<float>(entry->image->GetCelWidth());
            const bool sky = name == "nebo" || name.rfind("back_level_5_sky_", 0) == 0;
            const bool backdrop = name.rfind("zadnik_", 0) == 0 || name.rfind("back_level", 0) == 0;
            for (int level = 0; level < kLevelsPerGroup; ++level) {
                const float sliceLeft = kScreenWidth * shift[layer] * level;
                const float sliceRight = sliceLeft + kScreenWidth;
                // The sky spans the whole width; a backdrop fills at least
                // half of it.
                skies[level] += layer == 0 && sky && left <= sliceLeft && right >= sliceRight;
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
        const auto sparkles = Lumo::HierarchyFile::ChildShapes(root);
        const int type = std::atoi(item->Attribute("type"));
        if (type == 0) {
            EXPECT_TRUE(sparkles.empty());
        } else {
            EXPECT_GE(sparkles.size(), 2u);
            EXPECT_LE(sparkles.size(), 4u);
        }
        for (const TiXmlElement* sparkle : sparkles) {
            EXPECT_STREQ(sparkle->Attribute("item_type"), "5");
            EXPECT_EQ(effects.count(sparkle->Attribute("str_id")), 1u);
        }
    }
    EXPECT_GE(kinds, 7);
}

TEST_F(GardenSampleTest, EveryBushMovesItsOwnFlowersAndLeaves) {
    for (int bush = 1; bush <= 5; ++bush) {
        SCOPED_TRACE(bush);
        TiXmlDocument file(Path("properties/bush" + std::to_string(bush) + ".xml").c_str());
        ASSERT_TRUE(file.LoadFile());
        int animations = 0;
        for (const TiXmlElement* a = file.FirstChildElement("animation"); a != nullptr;
             a = a->NextSiblingElement("animation"), ++animations) {
            Lumo::KeyframeAnimation animation;
            ASSERT_TRUE(animation.LoadFromXml(a)) << animation.GetLoadError();
            EXPECT_GT(animation.GetLength(), 0);
            const std::string img = a->FirstChildElement("img")->GetText();
            const std::string name = img.substr(2, img.find(',', 2) - 2);
            EXPECT_EQ(name.rfind("b" + std::to_string(bush) + "_", 0), 0u) << name;
            EXPECT_EQ(mPictures.count(name), 1u) << name;
        }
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
    for (int bed = 0; bed < 4; ++bed) {
        const std::string name = "garden_bed_" + std::to_string(bed);
        SCOPED_TRACE(name);
        Lumo::HierarchyFile scene;
        ASSERT_TRUE(scene.Load(Path("data/levels/" + name + ".lvl")));
        const TiXmlElement* root = scene.FirstShape();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Attribute("str_id"), name);
        std::vector<const TiXmlElement*> parts = Lumo::HierarchyFile::ChildShapes(root);
        parts.push_back(root);
        for (const TiXmlElement* part : parts) {
            EXPECT_STREQ(part->Attribute("item_type"), "0");
            const Lumo::ImageEntry* entry = catalogue.Find(part->Attribute("str_id"));
            ASSERT_NE(entry, nullptr) << part->Attribute("str_id");
            EXPECT_NE(entry->image, nullptr) << part->Attribute("str_id");
        }
        // The bed stands on its foot at the holder's place, as the devices do.
        const Lumo::ImageEntry* bedPicture = catalogue.Find(name);
        ASSERT_NE(bedPicture->image, nullptr);
        EXPECT_EQ(bedPicture->offsetX, bedPicture->image->GetCelWidth() / 2);
        EXPECT_EQ(bedPicture->offsetY, bedPicture->image->GetCelHeight());
    }
}

}  // namespace
