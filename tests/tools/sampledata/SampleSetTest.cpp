#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CatalogNames.h"
#include "ManifestWriter.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "assets/DSoundManager.h"
#include "data/XMLParser.h"
#include "ext/AnimationManager.h"
#include "ext/AnimationTemplate.h"
#include "ext/IOSystem.h"
#include "ext/ReportError.h"
#include "platform/audio/AudioMixer.h"
#include "render/FontData.h"
#include "render/ImageFont.h"
#include "render/imagelib/PictureLoader.h"

namespace {

namespace fs = std::filesystem;

const std::string kInputs = FENWOLD_SAMPLE_DATA_DIR;

// Runs the generator into a program folder; answers its exit status and
// fills its one-line summary.
int RunGenerator(const std::string& root, std::string& summary) {
    const std::string command =
        std::string("'") + FENWOLD_SAMPLEDATA_TOOL + "' '" + kInputs + "' '" + root + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char line[512];
    summary.clear();
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        summary += line;
    }
    return pclose(pipe);
}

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

// Decodes a whole Ogg Vorbis file; answers its length in seconds (0 on failure).
double DecodedSeconds(const std::string& file, int& channels) {
    FILE* f = std::fopen(file.c_str(), "rb");
    OggVorbis_File vf;
    if (f == nullptr || ov_open(f, &vf, nullptr, 0) != 0) {
        if (f != nullptr)
            std::fclose(f);
        return 0;
    }
    channels = ov_info(&vf, -1)->channels;
    const long rate = ov_info(&vf, -1)->rate;
    char buffer[8192];
    int section = 0;
    long bytes = 0, got = 0;
    while ((got = ov_read(&vf, buffer, sizeof buffer, &section)) > 0) {
        bytes += got;
    }
    ov_clear(&vf);  // closes the file
    return got < 0 ? 0 : static_cast<double>(bytes) / (2.0 * channels * rate);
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
        int channels = 0;
        const double seconds = DecodedSeconds(root + "/data/music/" + track + ".ogg", channels);
        EXPECT_GT(seconds, 3.0) << track;
        EXPECT_EQ(channels, 2) << track;
    }
}

// A second run finds every byte already in place and writes nothing: the
// output depends only on the inputs.
TEST(SampleSetTest, ASecondRunWritesTheSameBytesAndSoTouchesNothing) {
    LumoTest::TempDir dir;
    const std::string root = (dir / "bin").string();
    std::string summary;
    ASSERT_EQ(RunGenerator(root, summary), 0) << summary;
    EXPECT_NE(summary.find(" 1435 files written, 0 unchanged"), std::string::npos) << summary;
    const auto manifest = fs::path(root) / "properties/resources.xml";
    const auto stamp = fs::last_write_time(manifest);

    ASSERT_EQ(RunGenerator(root, summary), 0) << summary;
    EXPECT_NE(summary.find(" 0 files written, 1435 unchanged"), std::string::npos) << summary;
    EXPECT_EQ(fs::last_write_time(manifest), stamp);
}

}  // namespace
