#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "ManifestReader.h"
#include "ManifestWriter.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "assets/DSoundManager.h"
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

namespace {

namespace fs = std::filesystem;

const std::string kInputs = SampleTest::Inputs();

using SampleTest::ReadManifest;
using SampleTest::RunGenerator;

// An application whose fatal-error box only records what it would show.
class QuietApp : public Lumo::LumoAppBase {
public:
    void ShowFatalError(const std::string& text) override { mErrors.push_back(text); }
    std::vector<std::string> mErrors;
};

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

// The set the build generated beside the test programs; a test that must
// write works on a copy of it.
class SampleSetTest : public SampleTest::GeneratedSetTest {};

TEST_F(SampleSetTest, WritesTheManifestAndEveryFileItNamesInALoadableForm) {
    LumoTest::TempDir home;
    home.UseAsHome();
    const std::string root = Path(".");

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
        const std::string path = root + "/data/music/" + track + ".ogg";
        // The game's decoder measures a file's headers before it opens it.
        const std::string bytes = LumoTest::ReadFile(path);
        std::string refusal;
        EXPECT_NE(Lumo::Platform::OpenOggVorbisDecoder({bytes.begin(), bytes.end()}, &refusal),
                  nullptr)
            << track << ": " << refusal;
        const DecodedTrack decoded = Decode(path);
        EXPECT_EQ(decoded.channels, 2) << track;
        // A 90-second garden day should not hear its music start over after a
        // few bars, yet a track stays far below what one decoded sound may take.
        EXPECT_GE(decoded.Seconds(), 60.0) << track;
        EXPECT_LE(decoded.bytes, Lumo::Platform::kMostDecodedBytes / 2) << track;
        // Its length is music that goes somewhere, not one stretch played again.
        EXPECT_GE(LeastChangeUnderShift(decoded.loudness), 0.08) << track;
    }
}

// The folders and the file a generated set consists of, in its program folder.
const char* const kSetEntries[] = {"data", "properties", "top.hs"};

// Relative paths of the files below `entry` of a set, or of the entry itself
// when it is a file (none when it is missing).
std::vector<std::string> FilesOf(const fs::path& root, const std::string& entry) {
    if (!fs::is_directory(root / entry)) {
        return fs::exists(root / entry) ? std::vector<std::string>{entry}
                                        : std::vector<std::string>{};
    }
    std::vector<std::string> files;
    for (const auto& file : fs::recursive_directory_iterator(root / entry)) {
        if (file.is_regular_file()) {
            files.push_back(fs::relative(file.path(), root).string());
        }
    }
    return files;
}

// A run over a set already in place finds every byte there and touches none
// of its files, and writes what is missing again with the same bytes: the
// output depends only on the inputs.
TEST_F(SampleSetTest, ASecondRunWritesTheSameBytesAndSoTouchesNothing) {
    LumoTest::TempDir dir;
    const fs::path root = dir / "bin";
    fs::create_directories(root);
    for (const char* entry : kSetEntries) {
        fs::copy(Path(entry), root / entry, fs::copy_options::recursive);
    }
    // Whole folders of each kind of file go missing, and the manifest, which
    // is written last.
    std::vector<std::string> missing;
    for (const char* entry : {"data/images/particles", "data/fonts", "data/sounds", "data/music",
                              "top.hs", "properties/resources.xml"}) {
        const std::vector<std::string> files = FilesOf(root, entry);
        missing.insert(missing.end(), files.begin(), files.end());
        fs::remove_all(root / entry);
    }
    std::map<std::string, fs::file_time_type> stamps;
    for (const char* entry : kSetEntries) {
        for (const std::string& file : FilesOf(root, entry)) {
            stamps[file] = fs::last_write_time(root / file);
        }
    }

    std::string summary;
    ASSERT_EQ(RunGenerator(root.string(), summary), 0) << summary;
    int written = 0, unchanged = -1;
    ASSERT_EQ(std::sscanf(summary.c_str(), "sampledata: %*d resources; %d files written, %d",
                          &written, &unchanged),
              2)
        << summary;
    EXPECT_EQ(written, static_cast<int>(missing.size())) << summary;
    EXPECT_GT(unchanged, 1400) << summary;
    for (const std::string& file : missing) {
        EXPECT_TRUE(LumoTest::ReadFile(root / file) == LumoTest::ReadFile(Path(file))) << file;
    }
    for (const auto& [file, stamp] : stamps) {
        EXPECT_EQ(fs::last_write_time(root / file), stamp) << file;
    }
}

}  // namespace
